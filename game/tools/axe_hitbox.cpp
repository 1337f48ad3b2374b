/*
 * Turns contacts of the axe's collider into tree damage, rock removal and hit feedback, but only
 * while the hit window is open. EnableHitbox opens the window and DisableHitbox closes it, and
 * both empty the sets of objects already hit. Trigger and collision callbacks all lead to
 * ProcessHit; the stay callbacks are included so that a contact missed on entry still counts, and
 * the sets hold each tree or rock to one hit per window. Damage comes from the AxeTool passed to
 * Initialize.
 */
#include "game/tools/axe_hitbox.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/text/format.h"
#include "game/core/camera_shake.h"
#include "game/core/position_text.h"
#include "game/obstacles/destructible_axe.h"
#include "game/obstacles/destructible_tree.h"
#include "game/tools/axe_tool.h"

namespace palmgrove {

namespace {
// An effect without its own length, and without a particle system to tell it, lasts this long.
constexpr float kDefaultEffectLifetime = 2;

const char* ColliderTypeName(const Collider& collider) {
  if (dynamic_cast<const BoxCollider*>(&collider)) return "BoxCollider";
  if (dynamic_cast<const SphereCollider*>(&collider)) return "SphereCollider";
  if (dynamic_cast<const CapsuleCollider*>(&collider)) return "CapsuleCollider";
  return "Collider";
}
}  // namespace

void AxeHitbox::Awake() {
  // Kinematic and without gravity, the body follows its transform instead of being moved by the
  // physics.
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
  }
  hitCollider = GetComponent<Collider>();
  Collider* collider = hitCollider.get();
  // Without a collider SetWindow later returns false, so the hitbox cannot be opened.
  if (!collider) return;
  collider->isTrigger = true;
  // Stays off until EnableHitbox, so carrying the axe about hits nothing.
  collider->SetEnabled(false);
  if (showDebug) {
    Log::Info(std::string("[AxeHitbox] Collider '") + ColliderTypeName(*collider) + "' diset sebagai " +
              (collider->isTrigger ? "Trigger" : "Collision"));
  }
}

void AxeHitbox::Initialize(AxeTool* owner) {
  axeTool = owner;
  if (showDebug) Log::Info("[AxeHitbox] Initialized dengan AxeTool");
}

// Without an owner a blow still deals 1.
std::int32_t AxeHitbox::GetDamage() const {
  const AxeTool* owner = axeTool.get();
  return owner ? owner->GetDamage() : 1;
}

// --- the window ------------------------------------------------------------------------------

void AxeHitbox::EnableHitbox() {
  if (SetWindow(true) && showDebug) Log::Info("[AxeHitbox] >>> HITBOX AKTIF <<<");
}

void AxeHitbox::DisableHitbox() {
  if (SetWindow(false) && showDebug) Log::Info("[AxeHitbox] >>> HITBOX NONAKTIF <<<");
}

bool AxeHitbox::SetWindow(bool open) {
  Collider* collider = hitCollider.get();
  if (!collider) return false;
  collider->SetEnabled(open);
  isHitboxActive = open;
  // Cleared on opening as well as closing, so the next swing can hit the same tree again, even if
  // the last window was never closed.
  hitTrees.clear();
  hitRocks.clear();
  return true;
}

// --- contacts --------------------------------------------------------------------------------

void AxeHitbox::OnTriggerEnter(Collider& other) {
  if (!isHitboxActive) return;
  if (showDebug) Log::Info("[AxeHitbox] OnTriggerEnter dengan: " + other.gameObject().name);
  // A trigger contact brings no contact points, so the point on the other collider nearest to the
  // axe's origin stands in.
  ProcessHit(other.gameObject(), other.ClosestPoint(transform().position()));
}

// Repeats for as long as the contact lasts, and the hit sets in ProcessHit absorb the repeats.
void AxeHitbox::OnTriggerStay(Collider& other) {
  if (!isHitboxActive) return;
  ProcessHit(other.gameObject(), other.ClosestPoint(transform().position()));
}

void AxeHitbox::OnCollisionEnter(const Collision& collision) {
  if (!isHitboxActive || !collision.gameObject) return;
  if (showDebug) Log::Info("[AxeHitbox] OnCollisionEnter dengan: " + collision.gameObject->name);
  OnCollisionStay(collision);
}

void AxeHitbox::OnCollisionStay(const Collision& collision) {
  if (!isHitboxActive || !collision.gameObject) return;
  GameObject& other = *collision.gameObject;
  // With no contact points the object's own position is used.
  ProcessHit(other, collision.contactCount() > 0 ? collision.contacts.front().point : other.transform().position());
}

void AxeHitbox::ProcessHit(GameObject& object, const Vector3& hitPoint) {
  // Stored before the filters, so it also moves for contacts that turn out not to be hits.
  lastHitPoint = hitPoint;
  // An empty tag lets everything through. Otherwise the touched object itself must carry it, for
  // trees and rocks alike; parents are not checked.
  if (!targetTag.empty() && !object.CompareTag(targetTag)) return;

  // A wild tree, touched on any of its colliders, is never treated as a rock.
  if (DestructibleTree* tree = object.GetComponentInParent<DestructibleTree>()) {
    // insert reports false for an id already in the set. The key is the tree, not the collider, so
    // touching two colliders of one tree in a swing costs it health once.
    if (!hitTrees.insert(tree->GetInstanceID()).second) return;
    const std::int32_t dealt = GetDamage();
    tree->TakeDamage(dealt);
    SpawnHitEffect(hitPoint);
    ShakeCamera();
    if (showDebug)
      Log::Info(Format("[AxeHitbox] ★★★ POHON TERKENA! {0} (-{1} HP) ★★★", tree->gameObject().name, dealt));
    return;
  }

  if (!enableRockSupport || rockTags.empty()) return;
  GameObject* rock = FindRock(object);
  if (!rock || !hitRocks.insert(rock->GetInstanceID()).second) return;
  SpawnHitEffect(hitPoint);
  ShakeCamera();
  // A destructible rock takes the blow itself: it loses health, falls, counts its mission and
  // tells the spawner. Only other rock-tagged things go at once.
  if (destroyRockOnHit && !rock->GetComponentInParent<DestructibleAxe>()) Destroy(rock);
  if (showDebug) Log::Info("[AxeHitbox] ★★★ BATU TERKENA! " + rock->name + " ★★★");
}

// Tags are the outer loop, so their order outranks closeness: with tags A then B, an object tagged
// B under a parent tagged A yields the parent. Returns null when no tag matches anywhere up the
// chain.
GameObject* AxeHitbox::FindRock(GameObject& object) const {
  for (const std::string& tag : rockTags) {
    if (tag.empty()) continue;
    for (Transform* t = &object.transform(); t; t = t->parent()) {
      if (t->gameObject().CompareTag(tag)) return &t->gameObject();
    }
  }
  return nullptr;
}

// --- feedback --------------------------------------------------------------------------------

void AxeHitbox::SpawnHitEffect(const Vector3& hitPoint) const {
  if (!hitEffectPrefab) return;
  // Turns the effect to face back against the axe's forward direction.
  const Quaternion facing = Quaternion::LookRotation(-transform().forward(), Vector3::up());
  GameObject* effect = Instantiate(hitEffectPrefab, hitPoint + effectOffset, facing);
  // Multiplies the scale the effect already has: 2 with an effectScale of 0.5 becomes 1.
  if (effectScale != 1) effect->transform().SetLocalScale(effect->transform().localScale() * effectScale);
  float lifetime = effectLifetime;
  if (lifetime <= 0) {
    const ParticleSystem* particles = effect->GetComponent<ParticleSystem>();
    // A particle born at the very end of the emission still needs its full life, so the two add
    // up: a duration of 1 s and a longest life of 0.5 s keep the effect for 1.5 s.
    lifetime = particles ? particles->duration + particles->startLifetime.max : kDefaultEffectLifetime;
  }
  Destroy(effect, lifetime);
  if (showDebug) {
    Log::Info(Format("[AxeHitbox] Hit effect spawned at {0}, destroy in {1}s", PositionText(hitPoint + effectOffset),
                     lifetime));
  }
}

void AxeHitbox::ShakeCamera() {
  if (CameraShake* shake = CameraShake::Instance()) shake->ShakeAxeHit();
}

}  // namespace palmgrove
