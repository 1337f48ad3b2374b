/*
 * Fills an area with rock and tree objects, drawn from a seed or rebuilt from a saved record, and
 * keeps the list that saving and culling read. Start launches a routine that waits for the save
 * manager's verdict before scattering; Update completes the records of objects placed in earlier
 * frames, then culls. Placing and loading both add to the list, the shown count and the grid,
 * which have to change together. A new run first stops the old one and clears the list. A reported
 * destruction removes its entry and marks the grid stale.
 */
#include "game/obstacles/random_spawn_manager.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/text/format.h"
#include "game/core/position_text.h"
#include "game/core/single_instance.h"
#include "game/obstacles/destructible_obstacle.h"
#include "game/obstacles/spawned_object_data.h"
#include "game/obstacles/spawned_object_tracker.h"
#include "game/save/save_manager.h"

namespace palmgrove {

using FarmSaveSystem::SpawnedObjectSaveData;
using FarmSaveSystem::SpawnedObjectsSaveData;

namespace {

constexpr float kInitializationDelay = 1;  // s of game time after the first frame
constexpr float kBelowGroundSlack = 0.5f;  // m: colliders whose origin lies lower do not block
constexpr float kOnPlotRadius = 0.5f;      // m in the ground plane
// Given to Initialize for loaded obstacles; the entries read here supply id, template name, kind
// and position.
constexpr float kLoadedHealth = 100;
constexpr float kPlacedHealth = 10;  // only for an obstacle with neither a rock nor a tree component

// Makes a mask readable in the log. A layer without a name appears as its number, so a mask of
// unnamed layers 3 and 7 gives "3, 7".
std::string MaskNames(LayerMask mask) {
  if (mask.value == LayerMask::All().value) return "Everything";
  std::string names;
  for (int layer = 0; layer < 32; ++layer) {
    if (!mask.Contains(layer)) continue;
    std::string name = LayerMask::LayerToName(layer);
    if (name.empty()) name = std::to_string(layer);
    names += (names.empty() ? "" : ", ") + name;
  }
  return names.empty() ? "Nothing" : names;
}

Vector3 FlatOffset(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, 0, a.z - b.z}; }

}  // namespace

std::int32_t RandomSpawnManager::SystemTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Computed in 64 bits first, so the cut to 32 bits below is the one place where it wraps:
  // 2147483648 ms, just under 25 days, becomes -2147483648.
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  // The low 32 bits as a signed number, as a millisecond tick counter wraps.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

// The caller has built the text before this test, so a costly message in a loop is better guarded
// at the call, as ExportSaveData does.
void RandomSpawnManager::Info(const std::string& text) const {
  if (showDebug) Log::Info(text);
}

// --- lifecycle ---------------------------------------------------------------------------------

void RandomSpawnManager::Awake() { RegisterSingleInstance(instance_, *this); }

void RandomSpawnManager::OnEnable() {
  // Nothing stops here: without a save manager the start-up routine goes on to scatter a fresh
  // field.
  if (!SaveManager::Instance()) {
    Log::Warning("[RandomSpawnManager] SaveManager not found! Please ensure SaveManager exists in scene.");
  }
}

void RandomSpawnManager::Start() {
  FindCullingTargets();
  InitializeSpawn();
}

void RandomSpawnManager::Update() {
  // Comes before culling, so that an obstacle made in an earlier frame has its record filled
  // before a pass may hide it.
  RunPendingInitializations();
  UpdateCulling();
}

void RandomSpawnManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

// --- start-up ----------------------------------------------------------------------------------

void RandomSpawnManager::InitializeSpawn() {
  // Guards only while the routine is running; once it has ended, another call goes through the
  // decision again.
  if (IsRoutineRunning(initialization_)) return;
  initialization_ = StartCoroutine(InitializationRoutine());
}

Routine RandomSpawnManager::InitializationRoutine() {
  co_await WaitForSeconds{kInitializationDelay};
  // The save manager's load decides first: a field it loaded, from the main file or a backup,
  // is never scattered over.
  if (SaveManager* saves = SaveManager::Instance()) {
    if (saves->obstacleLoad() == SaveManager::ObstacleLoad::Pending) {
      co_await WaitUntil{[] {
        // Looked up afresh on each check, because the wait spans frames and the save manager may
        // go away meanwhile; its absence also ends the wait.
        const SaveManager* s = SaveManager::Instance();
        return !s || s->obstacleLoad() != SaveManager::ObstacleLoad::Pending;
      }};
    }
  }
  // Fetched again after the wait, as the earlier pointer may no longer hold.
  const SaveManager* saves = SaveManager::Instance();
  if (!saves || saves->obstacleLoad() == SaveManager::ObstacleLoad::NoObstacles) {
    Info("[RandomSpawnManager] No save file found, spawning fresh objects (FIRST TIME ONLY)...");
    SpawnNewGame();
  } else {
    Info("[RandomSpawnManager] Save file exists, waiting for SaveManager to load...");
  }
  // Set even when a run is still placing or loading over frames; UpdateCulling tests isSpawning as
  // well and holds off until that run ends.
  hasInitialized = true;
}

// --- a fresh field -------------------------------------------------------------------------------

RandomSpawnManager::Kinds RandomSpawnManager::CountKinds() const {
  const int total = std::clamp(totalSpawnCount, 10, 5000);
  const float share = std::clamp(rockDominance, 0.0f, 1.0f) * static_cast<float>(total);
  Kinds kinds;
  // With a dominance of 0.5, a total of 15 gives 7.5 and so 8 rocks and 7 trees, while 25 gives
  // 12.5 and so 12 rocks and 13 trees.
  kinds.rocks = static_cast<int>(std::nearbyint(share));  // halves to even
  // Trees take the remainder, not a rounding of their own, so the two always add up to the total.
  kinds.trees = total - kinds.rocks;
  return kinds;
}

void RandomSpawnManager::SpawnNewGame() {
  // Must come before the clearing: a run still going would otherwise add the rest of its old field
  // to the emptied list.
  StopRun();
  ClearSpawnedObjects();
  // An emptied tickCount function falls back to the system's tick count.
  currentSeed = tickCount ? tickCount() : SystemTickCount();
  Info(Format("[RandomSpawnManager] Starting new game spawn with seed: {0}", currentSeed));
  destroyedObjectIds.clear();
  holdsStoredField_ = false;
  if (useAsyncSpawning) {
    StartRun(PlaceAllOverFrames());
  } else {
    PlaceAll();
  }
}

void RandomSpawnManager::PlaceAll() {
  // Restarting the source here makes the field depend on the seed and not on earlier draws,
  // including the yaws drawn while loading.
  random_.InitState(static_cast<std::uint32_t>(currentSeed));
  const Kinds kinds = CountKinds();
  std::vector<Vector3> usedPoints;
  int placed = 0;
  // Rocks go before trees, as in PlaceAllOverFrames, so both ways make the same ids in the same
  // order. A failed try adds 0 and leaves its number unused.
  for (int i = 0; i < kinds.rocks; ++i) placed += TrySpawnObject(Format("rock_{0}_{1}", currentSeed, i), true, usedPoints);
  for (int i = 0; i < kinds.trees; ++i) placed += TrySpawnObject(Format("tree_{0}_{1}", currentSeed, i), false, usedPoints);
  Info("[RandomSpawnManager] ✅ Spawn complete!");
  Info(Format("  - Successful spawns: {0}", placed));
  OnSpawnComplete.Invoke();
}

Routine RandomSpawnManager::PlaceAllOverFrames() {
  isSpawning = true;
  random_.InitState(static_cast<std::uint32_t>(currentSeed));
  const Kinds kinds = CountKinds();
  const std::size_t total = static_cast<std::size_t>(kinds.rocks + kinds.trees);
  std::vector<Vector3> usedPoints;
  int placed = 0;
  for (std::size_t handled = 1; handled <= total; ++handled) {
    const bool rock = handled <= static_cast<std::size_t>(kinds.rocks);
    // Turns the running number, which starts at 1, into an index per kind. With 25 rocks, number
    // 25 is rock 24 and number 26 is tree 0.
    const int index = rock ? static_cast<int>(handled - 1) : static_cast<int>(handled - 1) - kinds.rocks;
    placed += TrySpawnObject(Format(rock ? "rock_{0}_{1}" : "tree_{0}_{1}", currentSeed, index), rock, usedPoints);
    OnSpawnProgress.Invoke(static_cast<float>(handled) / static_cast<float>(total));
    // A total that is a multiple of the batch size also pauses after its last id, so completion is
    // then announced one pause later.
    if (BatchEndsAt(handled)) co_await PauseBetweenBatches();
  }
  // Cleared before the event, so that listeners asking IsSpawning see the run as finished.
  isSpawning = false;
  Info("[RandomSpawnManager] ✅ Async spawn complete!");
  Info(Format("  - Successful spawns: {0}", placed));
  OnSpawnComplete.Invoke();
}

bool RandomSpawnManager::TooClose(const Vector3& point, const Vector3& used, float minimum) {
  // Compares squares: offsets of 2 m in x and 2 m in z give 8, which is below 9 and so too close
  // for a minimum of 3 m.
  return FlatOffset(point, used).sqrMagnitude() < minimum * minimum;
}

bool RandomSpawnManager::BatchEndsAt(std::size_t handled) const {
  // The lower limit of 1 prevents a division by zero and makes a setting of 0 pause after each id.
  return handled % static_cast<std::size_t>(std::max(1, objectsPerFrame)) == 0;
}

Routine RandomSpawnManager::PauseBetweenBatches() const {
  if (batchDelay > 0) {
    co_await WaitForSeconds{batchDelay};
  } else {
    // Yields even without a delay; otherwise the run would place all its obstacles within a single
    // frame.
    co_await NextFrame{};
  }
}

bool RandomSpawnManager::BlockedAt(const Vector3& groundPoint) const {
  bool blocked = false;
  // Goes on after the first blocker, so that the log names all the colliders in the way.
  for (Collider* collider : Physics::OverlapSphere(groundPoint, collisionCheckRadius, avoidanceLayer)) {
    const GameObject& other = collider->gameObject();
    const Vector3 origin = other.transform().position();
    // Judged by the object's origin, not its surface: with ground at y = 2, an origin at 1.4 is
    // passed over and one at 1.5 still counts.
    if (origin.y < groundPoint.y - kBelowGroundSlack) continue;  // the ground under the point
    // Tests that the name starts with "Plot_". A plot whose origin is 0.5 m or more away in the
    // plane still blocks.
    if (other.name.rfind("Plot_", 0) == 0 && FlatOffset(origin, groundPoint).magnitude() < kOnPlotRadius) {
      Info("[RandomSpawnManager] Skipping collision with " + other.name + " - spawn position is on plot");
      continue;
    }
    Info(Format("[RandomSpawnManager] Collision detected with {0} (Layer: {1}) at {2}", other.name,
                LayerMask::LayerToName(other.layer), PositionText(groundPoint)));
    blocked = true;
  }
  return blocked;
}

// Tries random points until one has ground, distance and free space, then makes the obstacle
// there. The order and number of draws are part of what a seed means: one more draw, or a check
// moved past one, changes all that follows in the field.
bool RandomSpawnManager::TrySpawnObject(const std::string& id, bool rock, std::vector<Vector3>& usedPoints) {
  const std::vector<Template>& templates = rock ? rockPrefabs : treePrefabs;
  if (templates.empty()) {
    Info(std::string("[RandomSpawnManager] No ") + (rock ? "rock" : "tree") + " prefabs assigned!");
    return false;
  }
  const Vector3 centre = transform().position() + spawnAreaOffset;
  const Vector3 size = spawnAreaSize;
  const int attempts = std::clamp(maxSpawnAttempts, 10, 100);
  int groundFailures = 0;
  int distanceFailures = 0;
  int collisionFailures = 0;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    Vector3 candidate;
    candidate.x = random_.Range(centre.x - size.x / 2, centre.x + size.x / 2);
    candidate.z = random_.Range(centre.z - size.z / 2, centre.z + size.z / 2);
    // The ray starts at the top of the area and is as long as its height: with a centre at y = 0
    // and a height of 10 it searches from 5 down to -5.
    candidate.y = centre.y + size.y / 2;

    RaycastHit hit;
    if (!Physics::Raycast(candidate, Vector3::down(), hit, size.y, groundLayer)) {
      // A second try on all layers, so that a wrongly set ground layer still gives a field; the
      // log then tells which layer was hit.
      if (!Physics::Raycast(candidate, Vector3::down(), hit, size.y, LayerMask::All())) {
        ++groundFailures;
        continue;
      }
      if (groundLayer.value != LayerMask::All().value) {
        Info("[RandomSpawnManager] Ground not found in layer " + MaskNames(groundLayer) + ". " +
             Format("Found object in layer {0} at {1}", LayerMask::LayerToName(hit.collider->gameObject().layer),
                    PositionText(hit.point)));
      }
    }
    const Vector3 ground = hit.point;

    // Walks all points placed so far in this run. It precedes the collider check, so a crowded
    // point is rejected without a physics query and counted under distance.
    const bool tooClose = std::any_of(usedPoints.begin(), usedPoints.end(), [&](const Vector3& used) {
      return TooClose(ground, used, minDistanceBetweenObjects);
    });
    if (tooClose) {
      ++distanceFailures;
      continue;
    }
    if (BlockedAt(ground)) {
      ++collisionFailures;
      continue;
    }

    // The result is used as an index at once, so this relies on the upper bound never being drawn.
    const int prefabIndex = random_.Range(0, static_cast<int>(templates.size()));
    const Template& chosen = templates[static_cast<std::size_t>(prefabIndex)];
    if (!chosen) continue;  // an empty slot uses up the attempt
    const float yaw = random_.Range(0.0f, 360.0f);
    const Quaternion rotation = Quaternion::Euler(0, yaw, 0);
    // Draws nothing when variation is off, so switching the option also changes the later
    // obstacles of the same seed.
    const float factor = enableScaleVariation ? random_.Range(minScale, maxScale) : 1.0f;

    // The height offset goes into the stored position but not into usedPoints, which keeps the
    // ground point.
    const Vector3 position = ground + Vector3::up() * spawnYOffset;
    GameObject* obstacle = Instantiate(chosen, position, rotation, &transform());
    // Multiplies the template's own scale: a template at 2 with a factor of 1.2 ends at 2.4.
    const Vector3 scale = obstacle->transform().localScale() * factor;
    obstacle->transform().SetLocalScale(scale);
    obstacle->name = chosen.name + "_" + id;
    SpawnedObjectData* data = obstacle->AddComponent<SpawnedObjectData>();
    data->showDebug = showDebug;
    // Its identity is known at once, so that a save in this very frame lists it; the health is
    // taken a frame later, once the rock or tree component has read its own.
    data->uniqueId = id;
    data->prefabName = chosen.name;
    data->isRock = rock;
    data->spawnPosition = position;
    pendingInitialize_.push_back(PendingInitialize{data, Time::frameCount(), id, chosen.name, rock, position,
                                                   rotation, scale});

    spawnedObjects.push_back(SpawnedObjectInfo{id, obstacle, prefabIndex, rock, position, yaw, scale, true, {}, data});
    // Has to follow the push, as the grid stores the index of the new last entry.
    EnterGrid(spawnedObjects.size() - 1);
    usedPoints.push_back(ground);
    ++activeObjectCount;
    return true;
  }
  // The three reasons can add up to less than the attempts, because a draw of an empty template
  // slot is counted under none of them.
  Info(Format("[RandomSpawnManager] Failed to spawn {0} after {1} attempts. ", id, attempts) +
       Format("Reasons: Ground={0}, Distance={1}, Collision={2}", groundFailures, distanceFailures, collisionFailures));
  Info("  - Area centre: " + PositionText(centre) + ", size: " + PositionText(size) + ", ground layers: " +
       MaskNames(groundLayer) + ", avoidance layers: " + MaskNames(avoidanceLayer));
  return false;
}

void RandomSpawnManager::RunPendingInitializations() {
  if (pendingInitialize_.empty()) return;
  const std::uint64_t frame = Time::frameCount();
  // Splits off the entries made in earlier frames and keeps their order: one made in frame 12
  // stays queued during frame 12 and is handled in frame 13.
  auto ready = std::stable_partition(pendingInitialize_.begin(), pendingInitialize_.end(),
                                     [frame](const PendingInitialize& p) { return p.frame < frame; });
  for (auto it = pendingInitialize_.begin(); it != ready; ++it) {
    // The obstacle may have gone while it waited; its entry is then dropped with the others.
    if (SpawnedObjectData* data = it->data.get()) {
      data->Initialize(it->id, it->templateName, it->isRock, it->position, it->rotation, it->scale, kPlacedHealth);
    }
  }
  pendingInitialize_.erase(pendingInitialize_.begin(), ready);
}

// --- clearing, reset, export ---------------------------------------------------------------------

void RandomSpawnManager::ClearSpawnedObjects() {
  for (const SpawnedObjectInfo& info : spawnedObjects) {
    GameObject* obstacle = info.gameObject.get();
    if (!obstacle) continue;
    // A rebuild is not a loss: its trackers report nothing and trigger no save.
    for (SpawnedObjectTracker* tracker : obstacle->GetComponents<SpawnedObjectTracker>()) tracker->Release();
    Destroy(obstacle);
  }
  spawnedObjects.clear();
  // These entries belong to the obstacles just destroyed, so none of them has to be completed.
  pendingInitialize_.clear();
  activeObjectCount = 0;
  inactiveObjectCount = 0;
  spatialGrid.clear();
  // An empty grid matches an empty list, so new obstacles can be entered one at a time without a
  // rebuild.
  gridCurrent_ = true;
  currentCullingIndex = 0;
}

void RandomSpawnManager::ResetAllSpawnedObjects() {
  StopRun();
  ClearSpawnedObjects();
  destroyedObjectIds.clear();
  hasInitialized = false;
  SpawnNewGame();
  hasInitialized = true;
  Info("[RandomSpawnManager] All spawned objects reset!");
}

SpawnedObjectsSaveData RandomSpawnManager::ExportSaveData() const {
  SpawnedObjectsSaveData data;
  // Keeps a cleared field from being taken for one that never spawned. If all 50 obstacles were
  // destroyed, the ids say so; in the next session, when an empty record was loaded,
  // holdsStoredField_ does.
  data.hasSpawned = !spawnedObjects.empty() || !destroyedObjectIds.empty() || holdsStoredField_;
  data.spawnedObjects.reserve(spawnedObjects.size());
  for (const SpawnedObjectInfo& info : spawnedObjects) {
    const GameObject* obstacle = info.gameObject.get();
    // Obstacles on their way out stay out of the record, or a load would bring them back. Those
    // hidden by culling are written, as the loop follows the list and not what is shown.
    if (!obstacle || obstacle->IsDestroyPending()) continue;
    const SpawnedObjectData* spawned = info.data.get();
    if (!spawned) spawned = obstacle->GetComponent<SpawnedObjectData>();
    if (!spawned || spawned->isDestroyed || spawned->IsDestroyPending()) continue;
    data.spawnedObjects.push_back(spawned->ExportData());
    if (showDebug) Log::Info("[RandomSpawnManager] Exported " + data.spawnedObjects.back().uniqueId);
  }
  for (const SpawnedObjectTracker* tracker : StandingHandPlaced()) {
    const GameObject& obstacle = tracker->gameObject();
    const std::string& id = tracker->GetObjectId();
    // Cuts at the last underscore, so "Big_Rock_12" gives the template name "Big_Rock"; an id
    // without one serves as the name itself.
    const std::size_t cut = id.rfind('_');
    SpawnedObjectSaveData entry{id, cut == std::string::npos ? id : id.substr(0, cut), tracker->IsRock(),
                                obstacle.transform().position()};
    if (showDebug) Log::Info("[RandomSpawnManager] Exported " + entry.uniqueId);
    data.spawnedObjects.push_back(std::move(entry));
  }
  return data;
}

std::vector<SpawnedObjectTracker*> RandomSpawnManager::StandingHandPlaced() const {
  std::vector<SpawnedObjectTracker*> standing;
  for (SpawnedObjectTracker* tracker : FindObjectsOfType<SpawnedObjectTracker>()) {
    const GameObject& obstacle = tracker->gameObject();
    if (tracker->GetObjectId().empty() || tracker->IsDestroyed()) continue;
    // Spawned obstacles are made as direct children of the spawner, and this is how they are told
    // apart. A hand-placed obstacle put directly under it would be taken for a spawned one and
    // left out.
    if (obstacle.transform().parent() == &transform()) continue;  // spawned: listed already
    const auto* destructible = obstacle.GetComponent<DestructibleObstacle>();
    // A falling obstacle is already lost, so it is neither saved nor matched against a record.
    if (destructible && destructible->IsFalling()) continue;
    standing.push_back(tracker);
  }
  return standing;
}

void RandomSpawnManager::ApplyToHandPlaced(const std::vector<SpawnedObjectSaveData>& entries) {
  std::unordered_set<std::string> named;
  // Gathered in a set so that each tracker takes one lookup. If the record names "Tree_1" and the
  // scene holds "Tree_1" and "Tree_2", the second is removed.
  for (const SpawnedObjectSaveData& entry : entries) named.insert(entry.uniqueId);
  for (SpawnedObjectTracker* tracker : StandingHandPlaced()) {
    if (named.count(tracker->GetObjectId())) continue;
    // Cleared in an earlier run: it goes without a report, as it was reported then.
    tracker->Release();
    Destroy(&tracker->gameObject());
    Info("[RandomSpawnManager] Removed cleared obstacle " + tracker->GetObjectId());
  }
}

// --- loading -------------------------------------------------------------------------------------

void RandomSpawnManager::LoadFromSaveData(const SpawnedObjectsSaveData* saveData) {
  if (!saveData || !saveData->hasSpawned) {
    Info("[RandomSpawnManager] No valid save data, spawning new game.");
    SpawnNewGame();
    return;
  }
  // A field that was spawned loads as it was saved, also when nothing of it is left: the land
  // the player cleared stays clear.
  StopRun();
  ClearSpawnedObjects();
  holdsStoredField_ = true;
  Info("[RandomSpawnManager] Loading from save data:");
  ApplyToHandPlaced(saveData->spawnedObjects);
  // The hand-placed obstacles still standing are the ones the record names: not made again.
  std::unordered_set<std::string> standing;
  // An obstacle removed just above does no harm if it still turns up here, since no entry carries
  // its id.
  for (const SpawnedObjectTracker* tracker : StandingHandPlaced()) standing.insert(tracker->GetObjectId());
  std::vector<SpawnedObjectSaveData> entries;
  entries.reserve(saveData->spawnedObjects.size());
  for (const SpawnedObjectSaveData& entry : saveData->spawnedObjects) {
    // Making such an entry again would put two obstacles in one place and list the id twice in the
    // next export.
    if (!standing.count(entry.uniqueId)) entries.push_back(entry);
  }
  if (useAsyncSpawning) {
    StartRun(LoadAllOverFrames(std::move(entries)));
  } else {
    LoadAll(std::move(entries));
  }
}

// Recreates one obstacle from its entry, finding the template by name in the list of its kind. If
// the name is not there, the obstacle is left out of the list and so of the next export; renaming
// a template therefore loses its saved obstacles.
void RandomSpawnManager::LoadSingleObject(const SpawnedObjectSaveData& entry) {
  const std::vector<Template>& templates = entry.isRock ? rockPrefabs : treePrefabs;
  const auto found = std::find_if(templates.begin(), templates.end(),
                                  [&](const Template& t) { return t && t.name == entry.prefabName; });
  if (found == templates.end()) {
    Info("[RandomSpawnManager] Prefab not found: " + entry.prefabName);
    return;
  }
  // The entry's rotation is not consulted: a loaded obstacle gets a new yaw and keeps its
  // template's own scale.
  const float yaw = random_.Range(0.0f, 360.0f);
  const Quaternion rotation = Quaternion::Euler(0, yaw, 0);
  // Used as stored; spawnYOffset is not added again, or obstacles would climb with each save and
  // load.
  const Vector3 position = entry.position;
  GameObject* obstacle = Instantiate(*found, position, rotation, &transform());
  obstacle->name = entry.prefabName + "_" + entry.uniqueId;
  SpawnedObjectData* data = obstacle->AddComponent<SpawnedObjectData>();
  data->showDebug = showDebug;
  const Vector3 scale = obstacle->transform().localScale();
  // Filled at once, so unlike a newly placed obstacle this one needs no pending entry.
  data->Initialize(entry.uniqueId, entry.prefabName, entry.isRock, position, rotation, scale, kLoadedHealth);
  spawnedObjects.push_back(
      SpawnedObjectInfo{entry.uniqueId, obstacle, 0, entry.isRock, position, yaw, scale, true, {}, data});
  EnterGrid(spawnedObjects.size() - 1);
  ++activeObjectCount;
}

void RandomSpawnManager::FinishLoad(std::size_t loaded) {
  Info("[RandomSpawnManager] Load complete!");
  Info(Format("  - Loaded objects: {0}", loaded));
  // A load can finish before the start-up routine does, so it enables culling itself.
  hasInitialized = true;
}

void RandomSpawnManager::LoadAll(std::vector<SpawnedObjectSaveData> entries) {
  for (const SpawnedObjectSaveData& entry : entries) LoadSingleObject(entry);
  // Counts what is listed, so entries without a template and hand-placed obstacles are not
  // included.
  FinishLoad(spawnedObjects.size());
  OnSpawnComplete.Invoke();
}

// Takes the entries by value because it outlives the call that started it, and the caller's record
// may be gone by the next batch. With no entries the loop is skipped, nothing is divided by zero,
// and completion is still announced.
Routine RandomSpawnManager::LoadAllOverFrames(std::vector<SpawnedObjectSaveData> entries) {
  isSpawning = true;
  const std::size_t total = entries.size();
  for (std::size_t handled = 1; handled <= total; ++handled) {
    LoadSingleObject(entries[handled - 1]);
    OnSpawnProgress.Invoke(static_cast<float>(handled) / static_cast<float>(total));
    if (BatchEndsAt(handled)) co_await PauseBetweenBatches();
  }
  FinishLoad(spawnedObjects.size());
  isSpawning = false;
  OnSpawnComplete.Invoke();
}

void RandomSpawnManager::StartRun(Routine run) {
  StopRun();
  run_ = StartCoroutine(std::move(run));
}

void RandomSpawnManager::StopRun() {
  if (IsRoutineRunning(run_)) StopCoroutine(run_);
  // A stopped run never reaches its own reset, and a flag left set would hold culling back. Nor
  // does it raise OnSpawnComplete.
  isSpawning = false;
}

// --- destruction -----------------------------------------------------------------------------------

void RandomSpawnManager::OnObjectDestroyed(const std::string& objectId) {
  if (objectId.empty()) return;
  // Noted even when the id is not on the list, as with a hand-placed obstacle. A second report of
  // the same id changes nothing: the set already has it and the search below finds no entry.
  destroyedObjectIds.insert(objectId);
  const auto same = [&](const SpawnedObjectInfo& info) { return info.objectId == objectId; };
  const auto first = std::find_if(spawnedObjects.begin(), spawnedObjects.end(), same);
  if (first == spawnedObjects.end()) return;
  // Chosen before the erase, which invalidates the iterator. A hidden obstacle lowers the hidden
  // count, so both counts stay in step with the list.
  int& count = first->isActive ? activeObjectCount : inactiveObjectCount;
  count = std::max(0, count - 1);
  std::erase_if(spawnedObjects, same);
  gridCurrent_ = false;  // the grid's indices moved with the list
}

void RandomSpawnManager::GetPerformanceStats(int& active, int& inactive, int& total, int& chunks) const {
  active = activeObjectCount;
  inactive = inactiveObjectCount;
  total = static_cast<int>(spawnedObjects.size());
  // Tells the grid as last built; after a removal it can still include emptied chunks until a pass
  // rebuilds it.
  chunks = static_cast<int>(spatialGrid.size());
}

}  // namespace palmgrove
