/*
 * Small value types for positions, directions and sizes, zero when default constructed. Basic
 * arithmetic is constexpr, while functions that need a square root are ordinary inline ones and
 * the longer operations live in vector3.cpp. Normalizing a very short vector gives zero, and the
 * quaternion code relies on that to recognize a missing direction.
 */
#pragma once
// Three-component vector in the game's left-handed, Y-up, Z-forward world.

#include <cmath>

namespace engine {

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  // With Cross as defined below, up x forward is right: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
  // Quaternion::LookRotation builds its basis in that order, so these axes and Cross must stay in
  // step.
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // A zero divisor follows floating-point rules and gives infinity or NaN, so callers test the
  // length beforehand.
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  // Exact comparison without tolerance: results that differ only by rounding are unequal, and a
  // NaN component makes a vector unequal to itself.
  constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }

  // 0 selects x, 1 selects y and any other index selects z. The reference lets SmoothDamp update a
  // velocity one axis at a time.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  // Enough for comparing lengths without a root, provided the limit is squared too: (3, 4, 0)
  // gives 25, to be compared with 5 * 5.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    const float m = magnitude();
    // A length of 1e-5 or less counts as no direction, so the result has a length of either about
    // 1 or exactly 0. A NaN length fails the comparison and also gives zero.
    return m > 1e-5f ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }

  // The product of both lengths and the cosine between them: positive when the directions agree, 0
  // when perpendicular, negative when opposed.
  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Perpendicular to both inputs, with the sine of their angle in its length. Swapping the inputs
  // flips the sign, and parallel inputs give zero.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
  // t is not limited, so 1.5 lands half the distance beyond b; Lerp clamps t first.
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  // Unsigned angle in degrees between two directions.
  static float Angle(const Vector3& from, const Vector3& to);
  static Vector3 Min(const Vector3& a, const Vector3& b);
  static Vector3 Max(const Vector3& a, const Vector3& b);
  // currentVelocity is carried from call to call: keep one per damped value and pass the same
  // variable each frame.
  static Vector3 SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float deltaTime, float maxSpeed = INFINITY);
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Uses the same 1e-5 cut-off as Vector3.
  Vector2 normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
};

}  // namespace engine
