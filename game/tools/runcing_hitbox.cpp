/*
 * Finds what the spear's tip meets in a stab and passes palms and fallen fruit to the owning
 * spear. Contacts arrive by two roads, the trigger callback and the box query in Strike, and both
 * end in Hit, which keeps the list that stops a second handover. The spear must call Initialize
 * first, since Hit does nothing without an owner; EnableHitbox then starts a new list and
 * DisableHitbox may add one last strike.
 */
#include "game/tools/runcing_hitbox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/plantation/fallen_fruit_saveable.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/tools/runcing_tool.h"

namespace palmgrove {

void RuncingHitbox::Awake() {
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
  }
  hitCollider = GetComponent<Collider>();
  if (Collider* collider = hitCollider.get()) {
    collider->SetIsTrigger(true);
    collider->SetEnabled(false);
  }
}

void RuncingHitbox::Initialize(RuncingTool* owner) {
  runcingTool = owner;
  if (showDebug) Log::Info("[RuncingHitbox] Initialized");
}

void RuncingHitbox::EnableHitbox() {
  if (SetWindow(true) && showDebug) Log::Info("[RuncingHitbox] Validasi Hitbox AKTIF");
}

void RuncingHitbox::DisableHitbox() {
  // A window that no physics step saw still strikes once.
  if (isHitboxActive && !struckSinceOpening_) Strike();
  SetWindow(false);
}

bool RuncingHitbox::SetWindow(bool open) {
  Collider* collider = hitCollider.get();
  if (!collider) return false;
  collider->SetEnabled(open);
  // Opening a window that is already open keeps its list, so a repeated open event cannot hit the
  // same collider twice.
  if (open && !isHitboxActive) {
    hitThisWindow_.clear();
    struckSinceOpening_ = false;
  }
  isHitboxActive = open;
  return true;
}

void RuncingHitbox::FixedUpdate() {
  if (!isHitboxActive) return;
  Strike();
  struckSinceOpening_ = true;
}

void RuncingHitbox::Strike() {
  // A collider of another shape gets no sweep and relies on trigger contacts alone.
  const auto* box = dynamic_cast<const BoxCollider*>(hitCollider.get());
  if (!box || !runcingTool) return;
  const Transform& t = transform();
  const Vector3 scale = t.lossyScale();
  // A mirrored parent gives a negative scale, but half sizes must stay positive.
  const Vector3 half{std::fabs(box->size.x * scale.x) / 2, std::fabs(box->size.y * scale.y) / 2,
                     std::fabs(box->size.z * scale.z) / 2};
  const float travel = std::max(0.0f, thrustTravel);
  // The tip's box stretched back along the spear over the way it travels.
  const Vector3 along = t.up();
  // With a half height of 0.1 and a travel of 0.6, the box gets a half height of 0.4 and its
  // centre moves back 0.3: it reaches from 0.1 ahead of the tip's centre to 0.7 behind it, so the
  // front face stays put.
  const Vector3 centre = t.TransformPoint(box->center) - along * (travel / 2);
  const std::vector<Collider*> met = Physics::OverlapBox(centre, {half.x, half.y + travel / 2, half.z}, t.rotation(),
                                                          LayerMask::DefaultRaycastLayers(),
                                                          QueryTriggerInteraction::Ignore);
  for (Collider* other : met) {
    if (other && other != box) Hit(*other);
  }
}

void RuncingHitbox::OnTriggerEnter(Collider& other) {
  if (isHitboxActive) Hit(other);
}

void RuncingHitbox::Hit(Collider& other) {
  RuncingTool* owner = runcingTool.get();
  if (!owner) return;
  const bool seen = std::any_of(hitThisWindow_.begin(), hitThisWindow_.end(),
                                [&](const Ref<Collider>& c) { return c.get() == &other; });
  if (seen) return;
  hitThisWindow_.emplace_back(&other);
  GameObject& touched = other.gameObject();
  // A palm's growth component may sit on a parent of the tagged collider, while a bunch needs its
  // component on the touched object itself.
  if (touched.CompareTag(treeTag)) {
    if (PalmTreeGrowth* palm = touched.GetComponentInParent<PalmTreeGrowth>()) owner->HarvestTree(*palm);
  } else if (touched.CompareTag(fruitTag) && touched.GetComponent<FallenFruitSaveable>()) {
    owner->TryPickupFruit(touched);
  }
}

}  // namespace palmgrove
