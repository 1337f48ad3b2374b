// The spawner's distance culling: at an interval it hides the obstacles that have moved out of
// range of the player and shows those that have come into range, through a grid of chunks around
// the player (or, with the grid off, a few obstacles of the list in turn).

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/render/renderer_bounds.h"
#include "game/obstacles/random_spawn_manager.h"

namespace palmgrove {

// Runs once, from Start, and keeps a player or camera that was assigned beforehand. With no player
// found, UpdateCulling and RunCullingPass return early, so obstacles stay as they are.
void RandomSpawnManager::FindCullingTargets() {
  if (!playerTransform) {
    if (GameObject* player = GameObject::FindWithTag("Player")) playerTransform = &player->transform();
  }
  if (!playerTransform && showDebug) {
    Log::Warning("[RandomSpawnManager] Player not found! Distance culling akan dinonaktifkan.");
  }
  if (useFrustumCulling && !frustumCamera) {
    frustumCamera = Camera::main();
    if (!frustumCamera && showDebug) {
      Log::Warning("[RandomSpawnManager] Camera not found! Frustum culling dinonaktifkan.");
    }
  }
}

void RandomSpawnManager::UpdateCulling() {
  // While a run is still adding to the list the timer stands still too, so the first pass comes a
  // full interval after the run ends.
  if (!hasInitialized || isSpawning || !playerTransform) return;
  cullingUpdateTimer += Time::deltaTime();
  if (cullingUpdateTimer < cullingUpdateInterval) return;
  // Set to zero, not lowered by the interval, so the overshoot is dropped: with 0.5 s and frames
  // of 0.2 s a pass comes every 0.6 s.
  cullingUpdateTimer = 0;
  RunCullingPass();
}

void RandomSpawnManager::SetObjectActive(SpawnedObjectInfo& info, bool active) {
  // Without this return a repeated call would move an obstacle from one count to the other twice.
  if (info.isActive == active) return;
  if (GameObject* obstacle = info.gameObject.get()) obstacle->SetActive(active);
  info.isActive = active;
  if (active) {
    ++activeObjectCount;
    inactiveObjectCount = std::max(0, inactiveObjectCount - 1);
  } else {
    ++inactiveObjectCount;
    activeObjectCount = std::max(0, activeObjectCount - 1);
  }
}

void RandomSpawnManager::EnterGrid(std::size_t index) {
  if (!useSpatialGrid) {
    gridCurrent_ = false;  // in no chunk: switching the grid on later rebuilds it
    return;
  }
  // All keys of one grid must come from the same chunk size, so it is fixed when the first
  // obstacle enters; RunCullingPass notices a later change of chunkSize and rebuilds.
  if (spatialGrid.empty()) gridChunkSize_ = chunkSize;
  SpawnedObjectInfo& info = spawnedObjects[index];
  info.chunkPosition = ChunkOf(info.position, gridChunkSize_);
  SpatialChunk& chunk = spatialGrid[info.chunkPosition];
  chunk.gridPosition = info.chunkPosition;
  chunk.objects.push_back(index);
}

void RandomSpawnManager::RebuildGrid() {
  spatialGrid.clear();
  gridChunkSize_ = chunkSize;
  for (std::size_t i = 0; i < spawnedObjects.size(); ++i) EnterGrid(i);
  gridCurrent_ = true;
}

void RandomSpawnManager::RunCullingPass() {
  if (spawnedObjects.empty() || !playerTransform) return;
  const Vector3 player = playerTransform->position();
  const Camera* camera = frustumCamera.get();
  const bool viewTest = useFrustumCulling && camera;
  // Worked out once per pass, as InView reads these planes for each obstacle it tests.
  if (viewTest) frustumPlanes = GeometryUtility::CalculateFrustumPlanes(*camera);
  if (useSpatialGrid) {
    if (!gridCurrent_ || gridChunkSize_ != chunkSize) RebuildGrid();
    GridPass(player, viewTest);
  } else {
    RotatingPass(player, viewTest);
  }
}

bool RandomSpawnManager::InView(const GameObject& obstacle) const {
  const Renderer* renderer = obstacle.GetComponentInChildren<Renderer>(true);
  // An obstacle without a renderer counts as in view; otherwise the view test would keep it hidden
  // for good.
  return !renderer || GeometryUtility::TestPlanesAABB(frustumPlanes, RendererBounds(*renderer));
}

// Measures from the stored spawn position, in squared metres to spare a root. With distance 50 and
// buffer 10, an obstacle at 55 m (3025, between 2500 and 3600) keeps its state.
void RandomSpawnManager::Decide(SpawnedObjectInfo& info, const Vector3& player, bool viewTest) {
  const GameObject* obstacle = info.gameObject.get();
  if (!obstacle) return;  // gone: it leaves the list through the destruction handling
  const CullingBands bands(cullingDistance, cullingBuffer);
  const float distanceSqr = (info.position - player).sqrMagnitude();
  // Hiding ignores the camera: an obstacle already shown stays shown when it leaves the view.
  if (bands.Hides(info.isActive, distanceSqr)) {
    SetObjectActive(info, false);
  } else if (bands.Shows(info.isActive, distanceSqr) && (!viewTest || InView(*obstacle))) {
    SetObjectActive(info, true);
  }
}

void RandomSpawnManager::GridPass(const Vector3& player, bool viewTest) {
  const ChunkCoord centre = ChunkOf(player, gridChunkSize_);
  // A radius of 3 means 7 x 7 = 49 lookups around the player's chunk, however many obstacles are
  // listed.
  const int radius = GridRadius(cullingDistance, cullingBuffer, gridChunkSize_);
  for (int i = -radius; i <= radius; ++i) {
    for (int j = -radius; j <= radius; ++j) {
      const auto found = spatialGrid.find(ChunkCoord{centre.x + i, centre.y + j});
      if (found == spatialGrid.end()) continue;
      for (const std::size_t index : found->second.objects) Decide(spawnedObjects[index], player, viewTest);
      found->second.isActive = true;
    }
  }
  // Every far chunk, whatever the last pass thought of it.
  for (auto& [position, chunk] : spatialGrid) {
    if (WithinRadius(position, centre, radius)) continue;
    for (const std::size_t index : chunk.objects) {
      SpawnedObjectInfo& info = spawnedObjects[index];
      // Outside the radius no distance is measured. A vanished object is skipped, which leaves its
      // count to OnObjectDestroyed.
      if (info.isActive && info.gameObject) SetObjectActive(info, false);
    }
    chunk.isActive = false;
  }
}

void RandomSpawnManager::RotatingPass(const Vector3& player, bool viewTest) {
  // Capped at the list's size so that one pass never visits an obstacle twice. With 120 obstacles
  // and 50 per pass, the third pass handles 100 to 119 and then 0 to 29.
  const std::size_t count =
      std::min(static_cast<std::size_t>(std::max(0, objectsPerCullingUpdate)), spawnedObjects.size());
  for (std::size_t n = 0; n < count; ++n) {
    // Tested before each use because the list may have shrunk since the last pass.
    if (currentCullingIndex >= spawnedObjects.size()) currentCullingIndex = 0;
    Decide(spawnedObjects[currentCullingIndex++], player, viewTest);
  }
}

}  // namespace palmgrove
