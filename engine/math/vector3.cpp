/*
 * Vector operations that go beyond plain arithmetic: limited movement, projection, angles and
 * damping. They keep no state, so the velocity used for damping belongs to the caller. Divisors
 * that could be zero are tested first.
 */
#include "engine/math/vector3.h"

#include <algorithm>

#include "engine/math/mathf.h"

namespace engine {

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  const Vector3 d = target - current;
  const float dist = d.magnitude();
  // The zero test still matters when maxDelta is negative, as the first comparison then fails and
  // the division below would be by 0.
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sq = Dot(onNormal, onNormal);
  if (sq < 1e-12f) return zero();
  return onNormal * (Dot(v, onNormal) / sq);
}

// The normal need not be of unit length, since Project divides by its squared length. A near-zero
// normal leaves v unchanged.
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& normal) { return v - Project(v, normal); }

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
  const float dot = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 Vector3::SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
  Vector3 result;
  for (int i = 0; i < 3; ++i) {
    // Each axis is damped separately, so maxSpeed is applied per component and not to the vector's
    // length.
    result[i] = Mathf::SmoothDamp(current[i], target[i], currentVelocity[i], smoothTime, deltaTime, maxSpeed);
  }
  return result;
}

}  // namespace engine
