#pragma once
// The axe's blade: a trigger collider, off except during the hit window of a swing. While the
// window is open, a wild tree it touches takes the axe's damage once per swing, with a hit
// effect and a light camera shake; an object tagged as rock is struck once per swing and, when
// it is not a destructible rock, removed at once. A collider carrying this component marks the
// player's axe blade: destructible rocks take their blows from it themselves.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class AxeTool;

class AxeHitbox : public Behaviour {
 public:
  std::string targetTag;  // when not empty, only objects with exactly this tag are hit
  bool enableRockSupport = true;
  std::vector<std::string> rockTags{"Rock", "Stone", "Batu"};  // tried in this order
  bool destroyRockOnHit = true;
  Template hitEffectPrefab;  // made at each hit; empty: none
  float effectLifetime = 0;  // s; 0 or less: taken from the effect
  Vector3 effectOffset{};
  float effectScale = 1;
  bool showDebug = true;

  // The blade's body follows the axe without physics; its collider waits for the window.
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;

  void Initialize(AxeTool* owner);
  void EnableHitbox();
  void DisableHitbox();
  bool IsActive() const { return isHitboxActive; }
  // The owner's damage, 1 without an owner.
  std::int32_t GetDamage() const;
  Vector3 LastHitPoint() const { return lastHitPoint; }

 private:
  // Opens or closes the window; false without a collider.
  bool SetWindow(bool open);
  void ProcessHit(GameObject& object, const Vector3& hitPoint);
  // The object carrying the first rock tag (in list order) on the touched object or above it.
  GameObject* FindRock(GameObject& object) const;
  void SpawnHitEffect(const Vector3& hitPoint) const;
  static void ShakeCamera();

  Ref<AxeTool> axeTool;
  Ref<Collider> hitCollider;
  bool isHitboxActive = false;
  // What this opening of the window has hit already, by object.
  std::unordered_set<std::uint64_t> hitTrees;
  std::unordered_set<std::uint64_t> hitRocks;
  Vector3 lastHitPoint{};
};

}  // namespace palmgrove
