#pragma once
// A capsule that moves by explicit motions, sliding along what it touches and climbing steps
// up to stepOffset, without being pushed by physics.

#include <cstdint>

#include "engine/physics/collider.h"

namespace engine {

enum CollisionFlags : std::uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

class CharacterController : public Collider {
 public:
  float height = 2.0f;
  float radius = 0.5f;
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  float minMoveDistance = 0.001f;

  // Moves by `motion` (metres, world space) and returns what it touched: it slides along walls,
  // climbs steps up to stepOffset while grounded, and walks slopes up to slopeLimit. The capsule
  // stands upright and keeps skinWidth from what it touches. Triggers do not stop it, and it
  // never collides with what it carries (colliders on its own object or below it).
  std::uint32_t Move(const Vector3& motion);
  // Moves at `speed` (metres per second, the vertical part ignored) for this frame's time, with
  // gravity of its own; returns whether it stands on something.
  bool SimpleMove(const Vector3& speed);
  bool isGrounded() const { return isGrounded_; }
  std::uint32_t collisionFlags() const { return flags_; }
  // The actual velocity of the last Move.
  Vector3 velocity() const { return velocity_; }

 private:
  bool isGrounded_ = false;
  std::uint32_t flags_ = kCollidedNone;
  Vector3 velocity_{};
  float fallSpeed_ = 0;  // SimpleMove's own gravity
};

}  // namespace engine
