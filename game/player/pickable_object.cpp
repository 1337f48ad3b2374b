/*
 * Switches a prop between held and loose by changing its body and collider together; Awake fetches
 * both, and a missing one is skipped.
 */
#include "game/player/pickable_object.h"

#include "engine/core/game_object.h"

namespace palmgrove {

void PickableObject::Awake() {
  rb = GetComponent<Rigidbody>();
  col = GetComponent<Collider>();
}

void PickableObject::OnPickup() {
  if (Rigidbody* body = rb.get()) {
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
  }
  if (Collider* collider = col.get()) collider->SetEnabled(false);
}

void PickableObject::Release() {
  if (Rigidbody* body = rb.get()) {
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
  }
  if (Collider* collider = col.get()) collider->SetEnabled(true);
}

void PickableObject::OnDrop() { Release(); }

void PickableObject::OnThrow(const Vector3& force) {
  // The release has to come first, because a kinematic body does not respond to forces.
  Release();
  if (Rigidbody* body = rb.get()) body->AddForce(force, ForceMode::Impulse);
}

}  // namespace palmgrove
