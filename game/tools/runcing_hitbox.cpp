#include "game/tools/runcing_hitbox.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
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

void RuncingHitbox::DisableHitbox() { SetWindow(false); }

bool RuncingHitbox::SetWindow(bool open) {
  Collider* collider = hitCollider.get();
  if (!collider) return false;
  collider->SetEnabled(open);
  isHitboxActive = open;
  return true;
}

void RuncingHitbox::OnTriggerEnter(Collider& other) {
  RuncingTool* owner = runcingTool.get();
  if (!isHitboxActive || !owner) return;
  GameObject& touched = other.gameObject();
  if (touched.CompareTag(treeTag)) {
    if (PalmTreeGrowth* palm = touched.GetComponentInParent<PalmTreeGrowth>()) owner->HarvestTree(*palm);
  } else if (touched.CompareTag(fruitTag) && touched.GetComponent<FallenFruitSaveable>()) {
    owner->TryPickupFruit(touched);
  }
}

}  // namespace palmgrove
