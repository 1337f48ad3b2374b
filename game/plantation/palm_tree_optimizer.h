#pragma once
// The tree culling service, one per scene: twice a second it shows the palms near the player and
// hides those far away (each through its PalmTreeLOD), and for the shown ones switches the ripe
// label and the leaf sway on only close by. It keeps the trees in a grid of chunks so that a pass
// touches only the trees around the player; with the grid off a pass walks the next few trees of
// the list in turn. The settings panel writes its cullingDistance.
//
// A tree hides beyond cullingDistance + cullingBuffer and shows within cullingDistance; between
// the two it keeps its state, so a tree at the edge never flickers. Each tree is judged by where
// it stood when it registered.
//
// Without a player nothing is culled and every tree stays shown with its colliders.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "game/engine_aliases.h"
#include "game/plantation/culling_grid.h"

namespace palmgrove {

class PalmTreeLOD;

class PalmTreeOptimizer : public Behaviour {
 public:
  struct SpatialChunk {
    ChunkCoord gridPosition;
    std::vector<Ref<PalmTreeLOD>> trees;
    bool isActive = false;  // the last pass treated it as near
  };

  Ref<Transform> playerTransform;      // found by playerTag when empty
  float cullingDistance = 50;          // m within which trees show; 20..200
  float cullingBuffer = 10;            // m more before they hide; 5..50
  float cullingUpdateInterval = 0.5f;  // s between passes; 0.1..2
  int objectsPerCullingUpdate = 50;    // trees per pass with the grid off; 10..200
  float canvasActiveDistance = 20;     // m within which the ripe label shows; 5..50
  float swayingActiveDistance = 40;    // m within which the fronds sway; 10..100
  float chunkSize = 25;                // m, edge of a grid chunk; 10..100
  bool useSpatialGrid = true;
  std::string playerTag = "Player";
  bool showDebug = false;

  // Registered trees in registration order, and the grid of the ones entered while it was on.
  std::vector<Ref<PalmTreeLOD>> allTrees;
  std::unordered_map<ChunkCoord, SpatialChunk, ChunkCoordHash> spatialGrid;
  float cullingUpdateTimer = 0;
  std::size_t currentCullingIndex = 0;
  int registeredTreeCount = 0;
  int activeTreeCount = 0;
  int inactiveTreeCount = 0;

  // The service in the scene, or null.
  static PalmTreeOptimizer* Instance() { return instance_.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // A new tree is hidden at once and shown by the next pass that finds it near the player.
  void RegisterTree(PalmTreeLOD* tree);
  void UnregisterTree(PalmTreeLOD* tree);
  void GetPerformanceStats(int& active, int& inactive, int& total, int& chunks);
  // One pass now, whatever the timer says.
  void RunCullingPass();

 private:
  void GridPass(const Vector3& player);
  void RotatingPass(const Vector3& player);
  void Decide(PalmTreeLOD& tree, const Vector3& player) const;
  void EnterGrid(PalmTreeLOD& tree);
  // Puts every listed tree into a fresh grid: the grid was off, or its chunk size changed.
  void RebuildGrid();

  // The chunk size the grid holds its trees by, and whether every listed tree is in it: a tree
  // registered while the grid was off is not, until a pass with the grid on rebuilds it.
  float gridChunkSize_ = 0;
  bool gridHoldsAll_ = true;
  static inline Ref<PalmTreeOptimizer> instance_;
};

}  // namespace palmgrove
