#pragma once
// The obstacle spawner: scatters rocks and wild trees over a rectangular area around its own
// position from a seed, gives each a unique id ("rock_{seed}_{i}", "tree_{seed}_{i}"), sets each
// on the ground at a distance from the others and away from colliders that must stay free, and
// keeps the list of the live ones. It forgets an obstacle the moment it is destroyed, hands the
// live set to the save manager, rebuilds the field from a saved record and starts a fresh field
// on a reset. Placing and loading may be spread over frames, with progress and completion events.
//
// The field is drawn from a random source of the spawner's own, started from the seed (the
// machine's tick count, or a seed a test gives): the same seed always gives the same field.
//
// Start-up: one second after its first frame the spawner scatters a fresh field when there is no
// save manager, or when the save manager has reported that its load found no obstacles; a field
// the save manager loaded (from the main file or a backup) is never scattered over. A new placing
// or loading run stops the one still going, so two runs never share the list.
//
// Obstacles placed by hand in the scene are not listed, but saved with the field when they carry
// a SpawnedObjectTracker with an id (their name, template + "_" + a number): the export lists
// those still standing, and a load keeps those its record names and removes the others, which
// the player cleared.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/events/event.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/math/vector3.h"
#include "engine/math/color.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "game/core/save_records.h"
#include "game/engine_aliases.h"
#include "game/obstacles/spawned_object_data.h"
#include "game/plantation/culling_grid.h"

namespace palmgrove {

class SpawnedObjectTracker;

// One listed obstacle, owned by the spawner's list.
struct SpawnedObjectInfo {
  std::string objectId;
  Ref<GameObject> gameObject;
  int prefabIndex = 0;  // index of the template in its list; 0 for a loaded obstacle
  bool isRock = false;
  Vector3 position{};   // the spawn position, height offset included
  float rotationY = 0;  // yaw, degrees
  Vector3 scale{1, 1, 1};
  bool isActive = true;         // shown
  ChunkCoord chunkPosition;  // set when the obstacle enters the culling grid
  Ref<SpawnedObjectData> data;  // the obstacle's record component, kept for the export
};

class RandomSpawnManager : public Behaviour {
 public:
  Vector3 spawnAreaSize{50, 10, 50};  // X width, Y height (also the ground ray's length), Z depth
  Vector3 spawnAreaOffset{};          // of the area's centre from the spawner's position
  std::vector<Template> rockPrefabs;
  std::vector<Template> treePrefabs;
  int totalSpawnCount = 50;               // 10..5000
  float rockDominance = 0.5f;             // 0 (all trees) .. 1 (all rocks)
  float minDistanceBetweenObjects = 3;    // m in the ground plane, 1..20
  int maxSpawnAttempts = 30;              // candidate points per obstacle, 10..100
  bool enableScaleVariation = true;
  float minScale = 0.8f;                  // 0.5..1
  float maxScale = 1.2f;                  // 1..2
  LayerMask groundLayer = LayerMask::All();
  LayerMask avoidanceLayer = LayerMask::None();
  float collisionCheckRadius = 1.5f;  // m, 0.5..5
  float spawnYOffset = 0;
  bool useAsyncSpawning = true;
  int objectsPerFrame = 10;  // 1..50
  float batchDelay = 0;      // s between batches, 0..0.5; 0 waits one frame
  bool showDebug = true;
  // The seed of a fresh field: the machine's millisecond tick count as a signed 32-bit number
  // (negative after about 25 days of uptime). A test may give its own.
  std::function<std::int32_t()> tickCount = SystemTickCount;

  // --- Culling: obstacles show within cullingDistance of the player and hide beyond it plus
  // cullingBuffer, so that one in between keeps its state; a hidden obstacle's whole object is
  // inactive. The settings panels write these at run time.
  struct SpatialChunk {
    ChunkCoord gridPosition;
    std::vector<std::size_t> objects;  // indices into spawnedObjects
    bool isActive = false;
  };
  Ref<Transform> playerTransform;      // found by the tag "Player" on the first frame when empty
  float cullingDistance = 50;          // m, 20..200
  float cullingBuffer = 10;            // m, 5..50
  float cullingUpdateInterval = 0.5f;  // s between passes, 0.1..2
  int objectsPerCullingUpdate = 50;    // obstacles per pass with the grid off, 10..200
  float chunkSize = 25;                // m, 10..100
  bool useSpatialGrid = true;
  // A hidden obstacle also waits until it is in the camera's view before it shows.
  bool useFrustumCulling = false;
  Ref<Camera> frustumCamera;  // the main camera is taken on the first frame when the option is on
  Color gizmoColor{0, 1, 0, 0.3f};
  Color gizmoWireColor{0, 1, 0, 1};
  bool showGizmosAlways = true;
  bool showChunkGizmos = false;

  // Live obstacles in placement order, and the ids destroyed since the last fresh field.
  std::vector<SpawnedObjectInfo> spawnedObjects;
  std::unordered_set<std::string> destroyedObjectIds;
  std::int32_t currentSeed = 0;
  bool hasInitialized = false;
  bool isSpawning = false;
  int activeObjectCount = 0;    // listed obstacles shown
  int inactiveObjectCount = 0;  // listed obstacles hidden
  std::unordered_map<ChunkCoord, SpatialChunk, ChunkCoordHash> spatialGrid;
  float cullingUpdateTimer = 0;
  std::size_t currentCullingIndex = 0;
  FrustumPlanes frustumPlanes{};

  Event<float> OnSpawnProgress;  // 0..1 of the ids of a run handled
  Event<> OnSpawnComplete;

  // The live spawner, or null; every caller tests for null.
  static RandomSpawnManager* Instance() { return instance_.get(); }
  static std::int32_t SystemTickCount();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Starts the start-up decision (also started by the first frame and by the save manager);
  // while one is waiting another start does nothing.
  void InitializeSpawn();
  // A fresh field under a new seed.
  void SpawnNewGame();
  // The save manager's reset: everything cleared, the destroyed ids forgotten, a fresh field.
  void ResetAllSpawnedObjects();
  FarmSaveSystem::SpawnedObjectsSaveData ExportSaveData() const;
  // Rebuilds the field from a record; none, or one that never spawned, makes a fresh field. A
  // record of a field whose every obstacle was destroyed keeps the land clear.
  void LoadFromSaveData(const FarmSaveSystem::SpawnedObjectsSaveData* saveData);
  // Forgets one obstacle; an empty id does nothing. The object itself is left to its rock or
  // tree component, which lets it fall and removes it later.
  void OnObjectDestroyed(const std::string& objectId);
  bool IsSpawning() const { return isSpawning; }
  // The distance rule of placement: closer than `minimum` in the ground plane; height differences
  // never count, and exactly the minimum is far enough.
  static bool TooClose(const Vector3& point, const Vector3& used, float minimum);
  void GetPerformanceStats(int& active, int& inactive, int& total, int& chunks) const;
  // Destroys every listed obstacle and empties the list (a rebuild: nothing reports a loss).
  void ClearSpawnedObjects();
  // One culling pass now, whatever the timer says.
  void RunCullingPass();
  // Shows or hides one listed obstacle, keeping the counts.
  void SetObjectActive(SpawnedObjectInfo& info, bool active);

 private:
  struct Kinds {
    int rocks = 0;
    int trees = 0;
  };
  struct PendingInitialize {
    Ref<SpawnedObjectData> data;
    std::uint64_t frame = 0;  // the frame it was made in
    std::string id;
    std::string templateName;
    bool isRock = false;
    Vector3 position{};
    Quaternion rotation = Quaternion::identity();
    Vector3 scale{1, 1, 1};
  };

  Kinds CountKinds() const;
  Routine InitializationRoutine();
  void PlaceAll();
  Routine PlaceAllOverFrames();
  bool TrySpawnObject(const std::string& id, bool rock, std::vector<Vector3>& usedPoints);
  bool BlockedAt(const Vector3& groundPoint) const;
  void LoadAll(std::vector<FarmSaveSystem::SpawnedObjectSaveData> entries);
  Routine LoadAllOverFrames(std::vector<FarmSaveSystem::SpawnedObjectSaveData> entries);
  void LoadSingleObject(const FarmSaveSystem::SpawnedObjectSaveData& entry);
  // The trackers of the obstacles placed by hand that still stand.
  std::vector<SpawnedObjectTracker*> StandingHandPlaced() const;
  // Keeps the hand-placed obstacles the record names and removes the others.
  void ApplyToHandPlaced(const std::vector<FarmSaveSystem::SpawnedObjectSaveData>& entries);
  void FinishLoad(std::size_t loaded);
  // Pauses a run after every objectsPerFrame-th id.
  bool BatchEndsAt(std::size_t handled) const;
  // `batchDelay` seconds, or one frame when it is 0.
  Routine PauseBetweenBatches() const;
  void StartRun(Routine run);
  void StopRun();
  void RunPendingInitializations();
  void Info(const std::string& text) const;
  void FindCullingTargets();
  void UpdateCulling();
  // Enters the listed obstacle at `index` into the grid.
  void EnterGrid(std::size_t index);
  // Every listed obstacle into a fresh grid: the list changed under it, the grid was switched
  // on, or its chunk size changed.
  void RebuildGrid();
  void GridPass(const Vector3& player, bool viewTest);
  void RotatingPass(const Vector3& player, bool viewTest);
  void Decide(SpawnedObjectInfo& info, const Vector3& player, bool viewTest);
  bool InView(const GameObject& obstacle) const;

  // The field's own random numbers, started from the seed at every placement: a seed always
  // gives its field, and the field leaves the game's shared random numbers as they were.
  RandomSource random_;
  RoutineHandle initialization_;
  RoutineHandle run_;
  std::vector<PendingInitialize> pendingInitialize_;
  // A field loaded from a record that had spawned stays spawned, also once all of it is gone.
  bool holdsStoredField_ = false;
  // The grid's indices match the list only while this holds; a pass rebuilds it otherwise.
  bool gridCurrent_ = true;
  float gridChunkSize_ = 0;
  static inline Ref<RandomSpawnManager> instance_;
};

}  // namespace palmgrove
