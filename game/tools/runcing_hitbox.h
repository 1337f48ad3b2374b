#pragma once
// The hit volume at the spear's tip: a trigger collider, off except during the hit window of a
// stab, that hands what it touches to the spear. A collider carrying this component marks the
// player's spear: the rats run from it.
//
// A window that opened and closed between two physics steps would touch nothing, and what a
// window touched would depend on the frame rate. So while the window is open the tip also
// strikes, at every physics step and once more as the window closes, whatever its volume meets
// along the way it travels in a thrust (`thrustTravel` back along the spear from where it is):
// a stab hits the same things at any frame rate. Each thing is handed over once per window.

#include <string>
#include <vector>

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
  float thrustTravel = 0;  // m along the spear (its local Y) behind the tip that a window strikes

  // The tip's body follows the spear without physics; its collider waits for the hit window.
  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

  // The owner is the spear that opens and closes the window.
  void Initialize(RuncingTool* owner);
  void EnableHitbox();
  void DisableHitbox();
  bool IsHitboxActive() const { return isHitboxActive; }

 private:
  // Opens or closes the window; false without a collider.
  bool SetWindow(bool open);
  // Hands everything the tip meets along its thrust to the spear.
  void Strike();
  void Hit(Collider& other);

  Ref<Collider> hitCollider;
  Ref<RuncingTool> runcingTool;
  bool isHitboxActive = false;
  bool struckSinceOpening_ = false;
  std::vector<Ref<Collider>> hitThisWindow_;
};

}  // namespace palmgrove
