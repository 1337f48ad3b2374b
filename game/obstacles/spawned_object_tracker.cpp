#include "game/obstacles/spawned_object_tracker.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/save/save_manager.h"

namespace palmgrove {

void SpawnedObjectTracker::Initialize(const std::string& id, bool rock) {
  objectId = id;
  isRock = rock;
  isDestroyed = false;
}

void SpawnedObjectTracker::NotifyDestroyed() {
  if (isDestroyed) return;
  isDestroyed = true;
  if (RandomSpawnManager* spawner = RandomSpawnManager::Instance()) {
    spawner->OnObjectDestroyed(objectId);
    SaveManager* saves = SaveManager::Instance();
    if (saves && saves->autoSaveOnDestruction) saves->SaveSpawnedObjects();
  }
  Log::Info(Format("[SpawnedObjectTracker] Object destroyed: {0} (IsRock: {1})", objectId, isRock));
}

void SpawnedObjectTracker::OnDestroy() {
  // Removed with its scene (a scene change, the exit) or by a rebuild of the field: not a loss.
  if (released_ || Runtime::Current().scene().unloading()) return;
  if (objectId.empty() || !RandomSpawnManager::Instance() || isDestroyed) return;
  NotifyDestroyed();
}

}  // namespace palmgrove
