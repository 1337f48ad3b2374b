#include "game/obstacles/spawned_object_tracker.h"

#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/obstacles/random_spawn_manager.h"

namespace palmgrove {

void SpawnedObjectTracker::Initialize(const std::string& id, bool rock) {
  objectId = id;
  isRock = rock;
  isDestroyed = false;
}

void SpawnedObjectTracker::NotifyDestroyed() {
  if (isDestroyed) return;
  isDestroyed = true;
  if (RandomSpawnManager* spawner = RandomSpawnManager::Instance()) spawner->OnObjectDestroyed(objectId);
  Log::Info(Format("[SpawnedObjectTracker] Object destroyed: {0} (IsRock: {1})", objectId, isRock));
}

}  // namespace palmgrove
