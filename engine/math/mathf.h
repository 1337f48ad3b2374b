#pragma once
// Scalar helpers with the platform's conventions (angles in degrees, Sign(0) == 1).

#include <cmath>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// Clamp for values read back from a store or a file: NaN becomes the low end, never the value.
constexpr float ClampStored(float v, float lo, float hi) { return v >= lo ? (v <= hi ? v : hi) : lo; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v);
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
bool Approximately(float a, float b);
float Repeat(float t, float length);
float PingPong(float t, float length);
// Shortest signed difference between two angles, in -180..180.
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);
// Critically damped spring toward target; deltaTime is the caller's frame time.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                      float maxSpeed = Infinity);
// Two-dimensional Perlin noise in about 0..1.
float PerlinNoise(float x, float y);
// Float to int conversions saturate at the 32-bit range (NaN gives 0) instead of overflowing.
int SaturateToInt(double v);
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);

}  // namespace engine::Mathf
