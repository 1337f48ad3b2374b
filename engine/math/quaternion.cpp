/*
 * Builds, combines and interpolates rotations stored as x, y, z, w, where w is the cosine of half
 * the angle. Euler angles are composed from single-axis turns, a look direction goes through an
 * orthonormal basis and its matrix, and stepping towards a rotation measures the angle first and
 * then interpolates by a fraction of it. Rotating a vector assumes a unit quaternion, so
 * interpolation and basis conversion normalize what they return. A zero axis, direction or
 * quaternion becomes identity instead of spreading NaN.
 */
#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 n = axis.normalized();
  // normalized() returns the zero vector for a very short axis, so such an axis means no rotation.
  if (n.sqrMagnitude() == 0.0f) return identity();
  const float half = degrees * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // The rightmost factor acts on a vector first. eulerAngles takes apart exactly this product, so
  // the two must change together.
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}

// Hamilton product: (a * b) * v equals a * (b * v), so swapping the operands gives a different
// rotation in general.
Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
  const Vector3 u{x, y, z};
  // Shorter equivalent of q * v * inverse(q) for a unit q. For 90 degrees about Y, u is (0, 0.707,
  // 0) and w is 0.707; forward (0, 0, 1) gives t = (1.414, 0, 0), and the sum is (1, 0, 0), which
  // is right.
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float n = Dot(q, q);
  if (n <= 0.0f) return identity();
  // Dividing the conjugate by the squared length also inverts a quaternion that is not of unit
  // length.
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::normalized() const {
  const float n = std::sqrt(Dot(*this, *this));
  if (n < 1e-12f) return identity();
  return {x / n, y / n, z / n, w / n};
}

namespace {
// Expects three perpendicular unit axes. Each branch makes s four times one component that is well
// away from zero, then divides by it to find the others. A half turn about Y has trace -1 and
// takes the m11 branch: s = 4, so y = 1 and the rest are 0.
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& fwd) {
  // Columns of the rotation matrix are the rotated right, up and forward axes.
  const float m00 = right.x, m01 = up.x, m02 = fwd.x;
  const float m10 = right.y, m11 = up.y, m12 = fwd.y;
  const float m20 = right.z, m21 = up.z, m22 = fwd.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}
}  // namespace

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Forward parallel to up: rotate from the world forward instead.
    return FromToRotation(Vector3::forward(), f);
  }
  r = r.normalized();
  // f and r are perpendicular unit vectors, so this is of unit length already. The caller's up
  // only settles the roll about f.
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.normalized(), b = to.normalized();
  const float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  // Opposite directions have a zero cross product, so a perpendicular axis is chosen instead: from
  // right, or from up when a itself lies along X.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin and w is 1 + cos, which is the half-angle quaternion before
  // scaling. At 90 degrees both are 1 and normalize to 0.707. A zero input vector leaves (0, 0, 0,
  // 1), identity.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = bIn;
  float cosTheta = Dot(a, b);
  // q and -q are the same rotation; flipping one keeps the blend on the shorter arc.
  if (cosTheta < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // Below about 3.6 degrees of rotation the sine is close to zero and the weights would divide by
  // it, so the linear blend takes over.
  if (cosTheta > 0.9995f) return Lerp(a, b, t);
  const float theta = std::acos(std::clamp(cosTheta, -1.0f, 1.0f));
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

// Blends the components and rescales, so the turning speed varies a little with t, unlike Slerp.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = bIn;
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value treats q and -q as equal, and the cap keeps rounding from taking acos out
  // of its domain. The result lies in 0..180.
  const float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
  // Rotations closer than about 0.16 degrees count as equal, which makes RotateTowards finish on
  // its target.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and 30 allowed, t is 1/3. Slerp clamps t, so a negative limit does not
  // turn away.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = normalized();
  // Rotation matrix entries needed for the Y * X * Z decomposition.
  const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
  float ex, ey, ez;
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  ex = std::asin(sx);
  // Within about 0.26 degrees of straight up or down, yaw and roll turn about the same axis and
  // cannot be told apart, so yaw takes the whole turn and roll is 0.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle rounds to exactly 360 when 360 is added; this brings it back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine
