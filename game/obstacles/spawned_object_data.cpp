/*
 * Keeps an obstacle's identity, spawn pose and health in step with the rock or tree component on
 * the same object. A fresh obstacle takes its health from that component, while a loaded one
 * pushes its saved health into it. After that, damage can enter from either side: TakeDamage
 * writes outward, and SyncHealthFromDestructible and EnsureHealthSync read back. Destruction is
 * reported to the spawner under uniqueId, so the identity must be set first.
 */
#include "game/obstacles/spawned_object_data.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/text/format.h"
#include "game/obstacles/destructible_axe.h"
#include "game/obstacles/destructible_tree.h"
#include "game/obstacles/random_spawn_manager.h"

namespace palmgrove {

namespace {
std::int32_t TowardZero(float health) { return Mathf::SaturateToInt(std::trunc(static_cast<double>(health))); }
}  // namespace

void SpawnedObjectData::Debug(const std::string& line) const {
  if (showDebug) Log::Info(line);
}

bool SpawnedObjectData::ReadDestructibleHealth(int& health) const {
  // The rock component wins when both are present, and WriteDestructibleHealth keeps the same
  // order so that reads and writes meet the same one. With neither, `health` is left untouched and
  // the result is false.
  if (const DestructibleAxe* axe = destructibleAxe.get()) {
    health = axe->health;
    return true;
  }
  if (const DestructibleTree* tree = destructibleTree.get()) {
    health = tree->health;
    return true;
  }
  return false;
}

void SpawnedObjectData::WriteDestructibleHealth(float health) const {
  if (DestructibleAxe* axe = destructibleAxe.get()) {
    axe->health = TowardZero(health);
  } else if (DestructibleTree* tree = destructibleTree.get()) {
    tree->health = TowardZero(health);
  }
}

void SpawnedObjectData::SetIdentity(const std::string& id, const std::string& templateName, bool rock,
                                    const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  uniqueId = id;
  prefabName = templateName;
  isRock = rock;
  spawnPosition = position;
  spawnRotation = rotation;
  spawnScale = scale;
  // Must run before any health is read or written, since both go through these two references.
  destructibleAxe = GetComponent<DestructibleAxe>();
  destructibleTree = GetComponent<DestructibleTree>();
}

void SpawnedObjectData::Initialize(const std::string& id, const std::string& templateName, bool rock,
                                   const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                                   float health) {
  SetIdentity(id, templateName, rock, position, rotation, scale);
  int own = 0;
  // A component with health 150 overrides an argument of 100, and both current and maximum become
  // 150.
  if (ReadDestructibleHealth(own)) health = static_cast<float>(own);
  currentHealth = maxHealth = health;
  isDestroyed = false;
  Debug(Format("[SpawnedObjectData] Initialized {0} ({1}) with health {2}", uniqueId, prefabName, currentHealth));
}

void SpawnedObjectData::InitializeLoad(const std::string& id, const std::string& templateName, bool rock,
                                       const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                                       float health, float maximumHealth, bool destroyed) {
  SetIdentity(id, templateName, rock, position, rotation, scale);
  currentHealth = health;
  maxHealth = maximumHealth;
  isDestroyed = destroyed;
  WriteDestructibleHealth(currentHealth);
  Debug(Format("[SpawnedObjectData] Loaded {0} with health {1}/{2}", uniqueId, currentHealth, maxHealth));
}

void SpawnedObjectData::SyncHealthFromDestructible() {
  int own = 0;
  if (!ReadDestructibleHealth(own)) return;
  currentHealth = static_cast<float>(own);
  Debug(Format("[SpawnedObjectData] {0} health synced: {1}", uniqueId, currentHealth));
}

void SpawnedObjectData::MarkAsDestroyed() {
  isDestroyed = true;
  Debug("[SpawnedObjectData] " + uniqueId + " destroyed");
  if (RandomSpawnManager* spawner = RandomSpawnManager::Instance()) spawner->OnObjectDestroyed(uniqueId);
}

void SpawnedObjectData::TakeDamage(float damage) {
  // This guard keeps further damage from reporting the same obstacle to the spawner again.
  if (isDestroyed) return;
  currentHealth -= damage;
  WriteDestructibleHealth(currentHealth);
  Debug(Format("[SpawnedObjectData] {0} took {1} damage, health {2}", uniqueId, damage, currentHealth));
  if (currentHealth <= 0) {
    currentHealth = 0;
    MarkAsDestroyed();
  }
}

void SpawnedObjectData::SetHealth(float health, float maximumHealth) {
  currentHealth = health;
  maxHealth = maximumHealth;
  WriteDestructibleHealth(currentHealth);
}

void SpawnedObjectData::EnsureHealthSync() {
  int own = 0;
  // Compares whole numbers so that a fraction survives: 7.5 here against 7 in the component counts
  // as equal and stays 7.5, while a component at 5 replaces it with 5.
  if (ReadDestructibleHealth(own) && own != TowardZero(currentHealth)) currentHealth = static_cast<float>(own);
}

FarmSaveSystem::SpawnedObjectSaveData SpawnedObjectData::ExportData() const {
  return FarmSaveSystem::SpawnedObjectSaveData{uniqueId, prefabName, isRock, spawnPosition};
}

}  // namespace palmgrove
