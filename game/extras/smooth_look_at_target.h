#pragma once
// Turns its object (a character's head, say) smoothly toward a target, late in every frame while
// turning is on, no farther left or right of the heading it was made with than a limit, and
// pitched no more than another.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class SmoothLookAtTarget : public Behaviour {
 public:
  Ref<Transform> target;
  float rotationSpeed = 8;       // interpolation factor per second
  float verticalOffset = 0;      // m added to the target's height
  bool onlyRotateY = true;       // turn about the vertical axis only
  float maxHorizontalAngle = 80; // degrees either side of the initial heading; 180 or more: no limit
  float maxVerticalAngle = 45;   // degrees up or down; 90 or more: no limit
  bool isLooking = false;

  void Awake() override;
  void LateUpdate() override;

  void LookAtTarget() { isLooking = true; }
  void LookAtTarget(Transform* newTarget);
  void StopLooking() { isLooking = false; }
  void SetTarget(Transform* newTarget) { target = newTarget; }
  // Turning off, and the rotation set at once along the initial forward direction.
  void ResetRotation();
  void ResetAndLookAtTarget();
  void ResetAndLookAtTarget(Transform* newTarget);

  const Vector3& initialForward() const { return initialForward_; }

 private:
  Quaternion Limited(const Quaternion& wanted) const;

  Vector3 initialForward_ = Vector3::forward();
};

}  // namespace palmgrove
