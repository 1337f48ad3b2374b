#pragma once
// The record every spawned obstacle carries, added by the spawner: its identity and spawn pose,
// a mirror of the health of the rock or tree component on the same object, the report of its
// destruction to the spawner, and its entry in the obstacle file.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/core/save_records.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class DestructibleAxe;
class DestructibleTree;

class SpawnedObjectData : public Behaviour {
 public:
  std::string uniqueId;
  std::string prefabName;  // the template's name
  bool isRock = false;
  Vector3 spawnPosition{};
  Quaternion spawnRotation = Quaternion::identity();
  Vector3 spawnScale{1, 1, 1};
  float currentHealth = 100;
  float maxHealth = 100;
  bool isDestroyed = false;
  Ref<DestructibleAxe> destructibleAxe;    // found at initialisation
  Ref<DestructibleTree> destructibleTree;  // found at initialisation
  bool showDebug = false;

  float CurrentHealth() const { return currentHealth; }
  float MaxHealth() const { return maxHealth; }

  // Identity and spawn pose; the health comes from the rock component, else the tree
  // component, else `health`.
  void Initialize(const std::string& id, const std::string& templateName, bool rock, const Vector3& position,
                  const Quaternion& rotation, const Vector3& scale, float health);
  // Every field from the arguments; then the current health (cut toward zero) goes into the
  // rock component, else the tree component.
  void InitializeLoad(const std::string& id, const std::string& templateName, bool rock, const Vector3& position,
                      const Quaternion& rotation, const Vector3& scale, float health, float maximumHealth,
                      bool destroyed);
  // Copies the rock's (else the tree's) health; they call it after every hit.
  void SyncHealthFromDestructible();
  // Marks the obstacle destroyed and tells the spawner; called at the final hit.
  void MarkAsDestroyed();
  // Lowers the health here and in the rock or tree component; at 0 or below, once, destroyed.
  void TakeDamage(float damage);
  void SetHealth(float health, float maximumHealth);
  // Takes the component's health when it differs from this one cut toward zero.
  void EnsureHealthSync();
  FarmSaveSystem::SpawnedObjectSaveData ExportData() const;

 private:
  // Identity and spawn pose, and the rock or tree component on the object.
  void SetIdentity(const std::string& id, const std::string& templateName, bool rock, const Vector3& position,
                   const Quaternion& rotation, const Vector3& scale);
  // The rock's or the tree's health, when the obstacle has either.
  bool ReadDestructibleHealth(int& health) const;
  void WriteDestructibleHealth(float health) const;
  void Debug(const std::string& line) const;
};

}  // namespace palmgrove
