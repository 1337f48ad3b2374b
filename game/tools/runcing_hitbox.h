#pragma once
// The hit volume at the spear's tip: a trigger collider, off except during the hit window of a
// stab, that hands what it touches to the spear. A collider carrying this component marks the
// player's spear: the rats run from it.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/physics/collider.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class RuncingTool;

class RuncingHitbox : public Behaviour {
 public:
  std::string treeTag = "pohon_sawit";  // palm-tree colliders
  std::string fruitTag = "buah";        // loose fruit bunches
  bool showDebug = true;

  // The tip's body follows the spear without physics; its collider waits for the hit window.
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

  // The owner is the spear that opens and closes the window.
  void Initialize(RuncingTool* owner);
  void EnableHitbox();
  void DisableHitbox();
  bool IsHitboxActive() const { return isHitboxActive; }

 private:
  // Opens or closes the window; false without a collider.
  bool SetWindow(bool open);

  Ref<Collider> hitCollider;
  Ref<RuncingTool> runcingTool;
  bool isHitboxActive = false;
};

}  // namespace palmgrove
