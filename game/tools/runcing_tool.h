#pragma once
// The sharpened-bamboo spear in the player's hand, the harvest tool. A click stabs: the stab's
// animation opens and closes the tip's hit window through clip events. A tip that touches a
// ripe palm harvests it into loose bunches; one that touches a loose bunch spears it, and the
// player walks slower while it rides on the tip. The next click throws the bunch forward in an
// arc. The spear acts only while its hand object is active.

#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class FallenFruitSaveable;
class FirstPersonController;
class PalmTreeGrowth;
class PlayerStrengthStats;
class RuncingHitbox;

class RuncingTool : public Behaviour {
 public:
  Ref<Animator> animator;            // empty: the one on this object
  Ref<RuncingHitbox> runcingHitbox;  // empty: the first one among the spear's children
  Ref<Transform> fruitAttachPoint;   // where a speared bunch sits; empty: the spear itself
  std::string tusukTriggerName = "Tusuk";
  float tusukCooldown = 0.5f;        // s between stabs at level 1
  float throwForce = 5;              // 1..20, throw impulse at level 1
  float throwUpwardForce = 2;        // 0..10, upward share of a throw
  Ref<Camera> playerCamera;          // throw direction; empty: the main camera
  bool applyCarryWeightSlow = true;  // slow the player while a bunch rides on the spear
  Ref<AudioSource> audioSource;      // empty: this object's own, else a new one
  ClipRef swingSfx;                  // stab start
  ClipRef hitSfx;                    // first hit of a stab
  ClipRef throwSfx;                  // throw
  bool isCarryingFruit = false;      // shown read-only
  bool showDebug = true;

  void Start() override;
  void Update() override;
  // A spear put away or hidden drops its bunch and closes its tip's hit window.
  void OnDisable() override;

  // Called by the stab clip's events.
  void EnableHitbox();
  void DisableHitbox();

  // Releases a carried bunch where it is, with physics on; the mode switch calls it.
  void DropFruit();
  bool IsCarryingFruit() const { return isCarryingFruit; }
  GameObject* GetCarriedFruit() const { return carriedFruit.get(); }
  void SetCanTusuk(bool allowed) { canTusuk = allowed; }

  // Called by the tip's hit volume.
  void HarvestTree(PalmTreeGrowth& palm);
  void TryPickupFruit(GameObject& fruit);

  // The player's walking-speed factor while a bunch rides on the spear, 1 otherwise.
  float CarrySpeedFactor() const;
  // The stab cooldown of the spear's level (tusukCooldown without tool levels).
  float GetTusukCooldown() const;

 private:
  void TryTusuk();
  void ThrowFruit();
  void PlayOneShot(const ClipRef& clip) const;
  void ReleaseCarriedFruit();
  void ClearCarryState();
  void ApplyCarrySlow();
  // The spear level's multiplier of the throw and of the carry speed (1, 1.5, 2 for levels 1
  // to 3); 1 without tool levels.
  static float SpearLevelMultiplier();

  Ref<GameObject> carriedFruit;
  Ref<Rigidbody> carriedRigidbody;
  Ref<Collider> carriedCollider;
  Ref<FallenFruitSaveable> carriedSaveable;
  // The bunch thrown or dropped during the current stab: its window must not spear it again.
  Ref<GameObject> releasedThisStab;
  Ref<FirstPersonController> playerController;
  Ref<PlayerStrengthStats> strengthStats;
  float lastTusukTime = -999;
  bool canTusuk = true;
  bool hasHitTarget = false;
};

}  // namespace palmgrove
