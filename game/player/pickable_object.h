#pragma once
// A loose prop the player can pick up, hold, drop and throw. The object also carries a rigid
// body and a collider; while held the body is kinematic without gravity and the collider off.

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PickableObject : public Behaviour {
 public:
  bool canBePickedUp = true;

  void Awake() override;

  void OnPickup();
  void OnDrop();
  // Released like a drop, then pushed by `force` as an impulse.
  void OnThrow(const Vector3& force);
  Rigidbody* GetRigidbody() const { return rb.get(); }

 private:
  void Release();

  Ref<Rigidbody> rb;
  Ref<Collider> col;
};

}  // namespace palmgrove
