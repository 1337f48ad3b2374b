#pragma once
// One planting plot of the farm: empty (showing its marker) or holding exactly one palm. A tap
// in plant mode that the plot manager hands to the plot plants a palm there, when the player
// has a seedling, the plot has its tree template and no rock or wild tree stands too close.
// The save manager removes, restores and exports the plot's tree; a palm knocked over gives
// its plot up.

#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/vector3.h"
#include "game/core/save_records.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlantingAreaChecker;

class PlotBehavior : public Behaviour {
 public:
  static constexpr const char* PalmSeedItemId = "bibit_sawit";

  std::string plotId = "Plot_1";  // unique; names the tree and its save id
  Template treePrefab;            // the palm
  Vector3 spawnOffset{};          // the tree's place relative to the plot
  Ref<GameObject> plotVisual;     // the empty-plot marker, hidden while a tree stands
  // Shown afresh at every planting (the engine has no particle systems: a burst object).
  Ref<GameObject> plantEffect;
  ClipRef plantSound;
  float plantVolume = 0.8f;              // 0..1
  float interactionDistance = 5;         // m: the farthest a tap's hit point may lie from the plot
  Ref<PlantingAreaChecker> areaChecker;  // empty: the scene's
  bool showDebug = true;
  bool isOccupiedDisplay = false;  // mirrors HasTree for the editor
  bool isPlanting = false;         // a planting is in progress

  void Start() override;
  void OnDestroy() override;

  // A tap aimed at this plot.
  void TryInteractFromManager(const Vector3& hitPoint);
  void PlantTree();
  // Destroys the plot's tree and empties the plot (a full reset of the farm).
  void RemoveTree();
  // `tree` destroys itself (a knocked-over palm): when it is this plot's own tree, the plot
  // empties without destroying anything.
  void OnTreeDestroyed(const GameObject& tree);
  // Recreates the plot's tree for a loaded save: no seedling, growth or toast.
  void RestoreTree();

  FarmSaveSystem::PlotSaveData ExportSaveData() const;
  // Nothing for no record.
  void ImportSaveData(const FarmSaveSystem::PlotSaveData* data);
  GameObject* GetSpawnedTree() const { return spawnedTree.get(); }
  void ResetPlot();
  static void ResetAllPlots();

  bool HasTree() const { return hasTree; }

 private:
  bool PlayerHasSeedling() const;
  // Creates the tree on the plot, gives it its save id and marks the plot planted.
  GameObject* SpawnTree();
  void RemoveTemporaryTrees();
  void MarkPlanted(GameObject& tree);
  void MarkEmpty();
  std::string Line(std::string_view text) const;

  Ref<GameObject> spawnedTree;
  bool hasTree = false;
};

}  // namespace palmgrove
