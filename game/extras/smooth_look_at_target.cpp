/*
 * Eases the object's rotation toward a target in LateUpdate, within limits measured from the
 * forward direction stored in Awake. The public calls only set the target and the isLooking flag,
 * except for the resets, which also set the rotation at once. Each frame builds the wanted
 * rotation from the current positions, passes it through Limited when a limit is in force, and
 * moves part of the way there.
 */
#include "game/extras/smooth_look_at_target.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/math/quaternion.h"

namespace palmgrove {

namespace {

constexpr float kRadToDeg = 57.29578f;

// Brings an angle from 0..360 to a signed one, so 350 becomes -10 and can be clamped evenly about
// zero.
float Wrap180(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

// The heading of a direction: degrees about the vertical axis from +Z toward +X.
float Heading(const Vector3& direction) { return std::atan2(direction.x, direction.z) * kRadToDeg; }

// The signed angle about the vertical axis from one horizontal direction to another.
float SignedHorizontalAngle(const Vector3& from, const Vector3& to) {
  const Vector3 a = Vector3::ProjectOnPlane(from, Vector3::up());
  const Vector3 b = Vector3::ProjectOnPlane(to, Vector3::up());
  const float angle = Vector3::Angle(a, b);
  // Angle carries no sign, so the cross product supplies it: from +Z to +X it points up and the
  // result is positive, the same sense as Heading.
  return Vector3::Dot(Vector3::up(), Vector3::Cross(a, b)) < 0 ? -angle : angle;
}

}  // namespace

void SmoothLookAtTarget::Awake() { initialForward_ = transform().forward(); }

void SmoothLookAtTarget::LookAtTarget(Transform* newTarget) {
  target = newTarget;
  isLooking = true;
}

void SmoothLookAtTarget::ResetRotation() {
  isLooking = false;
  transform().SetRotation(Quaternion::LookRotation(initialForward_, Vector3::up()));
}

void SmoothLookAtTarget::ResetAndLookAtTarget() {
  ResetRotation();
  // Must follow ResetRotation, which turns looking off.
  isLooking = true;
}

void SmoothLookAtTarget::ResetAndLookAtTarget(Transform* newTarget) {
  // A null target keeps the previous one.
  if (newTarget) target = newTarget;
  ResetAndLookAtTarget();
}

void SmoothLookAtTarget::LateUpdate() {
  const Transform* aim = target.get();
  if (!isLooking || !aim) return;
  Vector3 direction = aim->position() + Vector3::up() * verticalOffset - transform().position();
  // This is a squared length, so 0.0001 means closer than 1 cm, where the direction is too short
  // to aim by.
  if (direction.sqrMagnitude() <= 0.0001f) return;
  if (onlyRotateY) direction.y = 0;
  // Straight above or below there is no heading to turn to: keep the one there is.
  const float length = direction.magnitude();
  if (length <= 0.00001f) return;
  direction /= length;

  Quaternion wanted = Quaternion::LookRotation(direction, Vector3::up());
  if (maxHorizontalAngle < 180 || maxVerticalAngle < 90) wanted = Limited(wanted);
  // The factor is a share of the remaining turn: at speed 8 and a 0.02 s frame it is 0.16, so the
  // motion slows as it nears the target.
  transform().SetRotation(Quaternion::Slerp(transform().rotation(), wanted, Time::deltaTime() * rotationSpeed));
}

Quaternion SmoothLookAtTarget::Limited(const Quaternion& wanted) const {
  const Vector3 euler = wanted.eulerAngles();
  float pitch = Wrap180(euler.x);
  float yaw = Wrap180(euler.y);
  const float roll = Wrap180(euler.z);
  if (maxHorizontalAngle < 180) {
    const float h = SignedHorizontalAngle(initialForward_, wanted * Vector3::forward());
    if (std::fabs(h) > maxHorizontalAngle) {
      // The limit is relative to the initial heading, but yaw is absolute, so the heading is added
      // back. With a heading of 30, an offset of 100 and a limit of 80, yaw becomes 110.
      yaw = Heading(initialForward_) + std::clamp(h, -maxHorizontalAngle, maxHorizontalAngle);
    }
  }
  // With onlyRotateY the direction was already flattened, so there is no pitch to limit.
  if (maxVerticalAngle < 90 && !onlyRotateY) pitch = std::clamp(pitch, -maxVerticalAngle, maxVerticalAngle);
  return Quaternion::Euler(pitch, yaw, roll);
}

}  // namespace palmgrove
