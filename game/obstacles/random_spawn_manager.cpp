#include "game/obstacles/random_spawn_manager.h"

#include <algorithm>

#include "game/core/single_instance.h"

namespace palmgrove {

void RandomSpawnManager::Awake() { RegisterSingleInstance(instance_, *this); }

void RandomSpawnManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void RandomSpawnManager::OnObjectDestroyed(const std::string& objectId) {
  if (objectId.empty()) return;
  destroyedObjectIds.insert(objectId);
  const auto same = [&](const SpawnedObjectInfo& info) { return info.objectId == objectId; };
  const auto first = std::find_if(spawnedObjects.begin(), spawnedObjects.end(), same);
  if (first == spawnedObjects.end()) return;
  int& count = first->isActive ? activeObjectCount : inactiveObjectCount;
  count = std::max(0, count - 1);
  std::erase_if(spawnedObjects, same);
}

}  // namespace palmgrove
