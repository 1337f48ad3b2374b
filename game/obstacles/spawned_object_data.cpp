#include "game/obstacles/spawned_object_data.h"

#include "game/obstacles/destructible_axe.h"
#include "game/obstacles/destructible_tree.h"
#include "game/obstacles/random_spawn_manager.h"

namespace palmgrove {

void SpawnedObjectData::Initialize(const std::string& id, const std::string& templateName, bool rock,
                                   const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                                   float health) {
  uniqueId = id;
  prefabName = templateName;
  isRock = rock;
  spawnPosition = position;
  spawnRotation = rotation;
  spawnScale = scale;
  destructibleAxe = GetComponent<DestructibleAxe>();
  destructibleTree = GetComponent<DestructibleTree>();
  if (const DestructibleAxe* axe = destructibleAxe.get()) {
    health = static_cast<float>(axe->health);
  } else if (const DestructibleTree* tree = destructibleTree.get()) {
    health = static_cast<float>(tree->health);
  }
  currentHealth = maxHealth = health;
  isDestroyed = false;
}

void SpawnedObjectData::SyncHealthFromDestructible() {
  if (const DestructibleAxe* axe = destructibleAxe.get()) {
    currentHealth = static_cast<float>(axe->health);
  } else if (const DestructibleTree* tree = destructibleTree.get()) {
    currentHealth = static_cast<float>(tree->health);
  }
}

void SpawnedObjectData::MarkAsDestroyed() {
  isDestroyed = true;
  if (RandomSpawnManager* spawner = RandomSpawnManager::Instance()) spawner->OnObjectDestroyed(uniqueId);
}

}  // namespace palmgrove
