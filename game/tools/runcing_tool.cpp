/*
 * Runs the spear as a tool with two states: empty, a tap stabs; loaded, a tap throws. A stab only
 * starts the animation, whose events open the tip's window, and the hitbox then calls back into
 * HarvestTree or TryPickupFruit. The carried references and isCarryingFruit change together:
 * TryPickupFruit sets them, and a throw, a drop or a lost bunch ends in ClearCarryState, which
 * also restores the walking speed. A release must come before that clearing, because it still
 * needs the references.
 */
#include "game/tools/runcing_tool.h"

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/text/format.h"
#include "game/missions/mission_manager.h"
#include "game/plantation/fallen_fruit_saveable.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/player/first_person_controller.h"
#include "game/player/player_strength_stats.h"
#include "game/tools/runcing_hitbox.h"
#include "game/tools/tool_level_manager.h"
#include "game/tools/tool_tap.h"

namespace palmgrove {

namespace {
// The walking-speed factor while carrying when the player has no strength stats.
constexpr float kDefaultCarrySpeed = 0.6f;

// An axis of 0 counts as 1, so a flat parent cannot blow a bunch up to infinity.
float SafeAxis(float v) { return v == 0.0f ? 1.0f : v; }
}  // namespace

void RuncingTool::Start() {
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  if (!audioSource) {
    audioSource = gameObject().AddComponent<AudioSource>([](AudioSource& s) {
      s.playOnAwake = false;
      s.spatialBlend = 1;
    });
  }
  if (!playerCamera) playerCamera = Camera::main();
  playerController = FindObjectOfType<FirstPersonController>();
  strengthStats = FindObjectOfType<PlayerStrengthStats>();

  if (!animator) animator = GetComponent<Animator>();
  if (!animator && showDebug) Log::Warning("[RuncingTool] Animator tidak ditemukan pada objek runcing.");

  if (!runcingHitbox) runcingHitbox = GetComponentInChildren<RuncingHitbox>(true);
  if (RuncingHitbox* hitbox = runcingHitbox.get()) {
    hitbox->Initialize(this);
    hitbox->DisableHitbox();
  } else if (showDebug) {
    Log::Error("[RuncingTool] RuncingHitbox tidak ditemukan! Pastikan ada child object dengan script RuncingHitbox.");
  }

  if (!fruitAttachPoint) {
    Log::Warning("[RuncingTool] fruitAttachPoint belum di-assign! Menggunakan posisi runcing.");
    fruitAttachPoint = &transform();
  }
}

void RuncingTool::Update() {
  if (isCarryingFruit) {
    // Checked before the tap, so a tap in the same frame as the loss stabs instead of throwing a
    // bunch that is gone.
    GameObject* fruit = carriedFruit.get();
    // Another part took the bunch away (a rat, the truck bed): the player walks normally again.
    if (!fruit || fruit->IsDestroyPending()) ClearCarryState();
  }
  if (!ToolTappedThisFrame()) return;
  if (isCarryingFruit) {
    ThrowFruit();
  } else {
    TryTusuk();
  }
}

void RuncingTool::OnDisable() {
  if (IsDestroyPending()) return;
  if (isCarryingFruit) DropFruit();
  // The stab's clip stops with the spear, before its event that closes the window: close it
  // here, or the tip would strike by itself when the spear is taken out again.
  if (RuncingHitbox* hitbox = runcingHitbox.get()) hitbox->DisableHitbox();
}

// --- stab ----------------------------------------------------------------------------------

void RuncingTool::TryTusuk() {
  const float now = Time::time();
  if (!canTusuk || now - lastTusukTime < GetTusukCooldown()) return;
  lastTusukTime = now;
  // A new stab may sound its first hit again and may spear the bunch that the last throw or drop
  // let go.
  hasHitTarget = false;
  releasedThisStab.reset();
  Animator* anim = animator.get();
  if (!anim) return;
  anim->SetTrigger(tusukTriggerName);
  PlayOneShot(swingSfx);
  if (showDebug) Log::Info("[RuncingTool] Animasi Tusuk dimainkan.");
}

float RuncingTool::GetTusukCooldown() const {
  const ToolLevelManager* levels = ToolLevelManager::Instance();
  return levels ? levels->RuncingTusukCooldown(*this) : tusukCooldown;
}

float RuncingTool::SpearLevelMultiplier() {
  const ToolLevelManager* levels = ToolLevelManager::Instance();
  return levels ? ToolLevelManager::GetMultiplier(levels->runcingLevel) : 1.0f;
}

void RuncingTool::EnableHitbox() {
  if (RuncingHitbox* hitbox = runcingHitbox.get()) hitbox->EnableHitbox();
  if (showDebug) Log::Info("[RuncingTool] Hitbox AKTIF");
}

void RuncingTool::DisableHitbox() {
  if (RuncingHitbox* hitbox = runcingHitbox.get()) hitbox->DisableHitbox();
  if (showDebug) Log::Info("[RuncingTool] Hitbox NONAKTIF");
}

void RuncingTool::HarvestTree(PalmTreeGrowth& palm) {
  if (!palm.IsReadyToHarvest()) return;
  // The flag is shared with TryPickupFruit, so a stab that meets two ripe palms and a bunch sounds
  // once. An unripe palm has already returned above and leaves the sound for a later hit.
  if (!hasHitTarget) {
    PlayOneShot(hitSfx);
    hasHitTarget = true;
  }
  const int dropped = palm.HarvestFruits();
  // Progress counts bunches, not palms: a harvest that drops 4 adds 4, and one that drops none
  // adds nothing.
  if (MissionManager* missions = MissionManager::Instance(); missions && dropped > 0) {
    missions->AddProgress(MissionType::PanenBuah, dropped);
  }
  if (showDebug) Log::Info(Format("[RuncingTool] Pohon dipanen! {0} buah jatuh.", dropped));
}

// --- carrying ------------------------------------------------------------------------------

void RuncingTool::TryPickupFruit(GameObject& fruit) {
  // The spear holds one bunch at a time: of several in one window the first is taken and the
  // others stay where they are.
  if (isCarryingFruit || releasedThisStab.get() == &fruit) return;
  FallenFruitSaveable* saveable = fruit.GetComponent<FallenFruitSaveable>();
  if (!saveable) return;
  if (!hasHitTarget) {
    PlayOneShot(hitSfx);
    hasHitTarget = true;
  }
  Transform& bunch = fruit.transform();
  carriedFruit = &fruit;
  carriedRigidbody = fruit.GetComponent<Rigidbody>();
  carriedCollider = fruit.GetComponent<Collider>();
  carriedSaveable = saveable;
  const Vector3 worldScale = bunch.lossyScale();

  // The motion is cleared while physics still drives the body; once kinematic, the bunch just
  // follows the spear.
  if (Rigidbody* body = carriedRigidbody.get()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
    body->SetIsKinematic(true);
  }
  // With its collider off, the bunch on the tip cannot bump into the player or be struck by the
  // spear's own window.
  if (Collider* collider = carriedCollider.get()) collider->SetEnabled(false);

  Transform* attach = fruitAttachPoint ? fruitAttachPoint.get() : &transform();
  bunch.SetParent(attach, true);
  bunch.SetLocalPosition(Vector3::zero());
  bunch.SetLocalRotation(Quaternion::identity());
  const Vector3 attachScale = attach->lossyScale();
  // The local scale undoes that of the attach point, so the bunch keeps its size: a world scale of
  // 1 under a parent scale of 0.5 gives a local 2, and 2 times 0.5 is 1 again.
  bunch.SetLocalScale({worldScale.x / SafeAxis(attachScale.x), worldScale.y / SafeAxis(attachScale.y),
                       worldScale.z / SafeAxis(attachScale.z)});

  isCarryingFruit = true;
  ApplyCarrySlow();
  if (showDebug) Log::Info("[RuncingTool] Buah diambil: " + fruit.name + " (Scale Fixed)");
}

float RuncingTool::CarrySpeedFactor() const {
  if (!isCarryingFruit) return 1.0f;
  const PlayerStrengthStats* stats = strengthStats.get();
  const float strength = stats ? stats->GetCarrySpeedMultiplier() : kDefaultCarrySpeed;
  return strength / SpearLevelMultiplier();
}

// Serves both the slowdown and the return to 1, so isCarryingFruit must be set or cleared before
// the call. With applyCarryWeightSlow off, the controller's multiplier is left alone.
void RuncingTool::ApplyCarrySlow() {
  FirstPersonController* controller = playerController.get();
  if (!applyCarryWeightSlow || !controller) return;
  controller->SetMovementSpeedMultiplier(CarrySpeedFactor());
}

void RuncingTool::ThrowFruit() {
  if (GameObject* fruit = carriedFruit.get()) {
    PlayOneShot(throwSfx);
    // Freed first, because a body that is still kinematic would ignore the impulse.
    ReleaseCarriedFruit();
    if (Rigidbody* body = carriedRigidbody.get()) {
      // The lower bound of 1 also keeps the division below from meeting 0.
      const float force = Mathf::Clamp(throwForce, 1.0f, 20.0f);
      const float upward = Mathf::Clamp(throwUpwardForce, 0.0f, 10.0f);
      const Camera* cam = playerCamera.get();
      const Vector3 forward = cam ? cam->transform().forward() : transform().forward();
      // The ratio tilts the throw above the view: with 5 and 2, a level view gets an upward part
      // of 0.4, about 22 degrees. Normalizing keeps the impulse at 5 whatever the tilt; level 2
      // raises it to 7.5 at the same angle.
      const Vector3 direction = (forward + Vector3::up() * (upward / force)).normalized();
      body->AddForce(direction * (force * SpearLevelMultiplier()), ForceMode::Impulse);
    }
    if (showDebug) Log::Info("[RuncingTool] Buah dilempar: " + fruit->name);
  }
  ClearCarryState();
}

void RuncingTool::DropFruit() {
  if (isCarryingFruit) {
    if (GameObject* fruit = carriedFruit.get()) {
      ReleaseCarriedFruit();
      if (showDebug) Log::Info("[RuncingTool] Buah dijatuhkan: " + fruit->name);
    }
  }
  ClearCarryState();
}

// Undoes the pickup but keeps the carried references, so ThrowFruit can still reach the body;
// callers clear them afterwards. Detaching keeps the world pose, so the bunch starts from where
// the tip held it.
void RuncingTool::ReleaseCarriedFruit() {
  GameObject* fruit = carriedFruit.get();
  if (!fruit) return;
  releasedThisStab = fruit;
  fruit->transform().SetParent(nullptr, true);
  if (Rigidbody* body = carriedRigidbody.get()) body->SetIsKinematic(false);
  if (Collider* collider = carriedCollider.get()) collider->SetEnabled(true);
}

void RuncingTool::ClearCarryState() {
  carriedFruit.reset();
  carriedRigidbody.reset();
  carriedCollider.reset();
  carriedSaveable.reset();
  isCarryingFruit = false;
  ApplyCarrySlow();
}

void RuncingTool::PlayOneShot(const ClipRef& clip) const {
  AudioSource* source = audioSource.get();
  if (clip && source) source->PlayOneShot(clip);
}

}  // namespace palmgrove
