/*
 * Draws random numbers from four words of xorshift state that NextUInt advances; floats, ranges,
 * points and rotations are all derived from its output. Results therefore depend on the seed and
 * on how many draws came before, and one extra draw shifts everything after it. The free functions
 * in Random forward to a single shared source.
 */
#include "engine/math/random.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

void RandomSource::InitState(std::uint32_t seed) {
  // Spread the seed over the state words the way a linear congruential step would.
  s_[0] = seed;
  s_[1] = s_[0] * 1812433253u + 1u;
  s_[2] = s_[1] * 1812433253u + 1u;
  s_[3] = s_[2] * 1812433253u + 1u;
  // Xorshift can never leave an all-zero state. Seed 0 already puts 1 in the second word, so this
  // matters only if the spreading above changes.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t RandomSource::NextUInt() {
  std::uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

// The low 23 bits convert to float exactly, and dividing by their largest value makes both 0 and 1
// reachable.
float RandomSource::value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the span of two ints can exceed the int range. For Range(3, 7) the
  // span is 4, and a draw of 10 gives 3 + 2 = 5.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(NextUInt() % span));
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
  return Mathf::LerpUnclamped(minInclusive, maxInclusive, value());
}

// Volume grows with the cube of the radius, so the cube root keeps points from crowding the
// centre: 0.125 becomes radius 0.5.
Vector3 RandomSource::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Vector3 RandomSource::onUnitSphere() {
  const float z = Range(-1.0f, 1.0f);
  const float a = Range(0.0f, 2.0f * Mathf::PI);
  // Bands of equal height on a sphere have equal area, so an even z gives an even spread. The max
  // guards the root against rounding below zero.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

Vector2 RandomSource::insideUnitCircle() {
  const float a = Range(0.0f, 2.0f * Mathf::PI);
  // Area grows with the square of the radius, hence the square root: 0.25 becomes 0.5.
  const float r = std::sqrt(value());
  return {r * std::cos(a), r * std::sin(a)};
}

Quaternion RandomSource::rotation() {
  return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

namespace Random {
RandomSource& Global() {
  // Constructed on the first call, with the default seed until InitState replaces it.
  static RandomSource source;
  return source;
}
void InitState(std::uint32_t seed) { Global().InitState(seed); }
float value() { return Global().value(); }
int Range(int minInclusive, int maxExclusive) { return Global().Range(minInclusive, maxExclusive); }
float Range(float minInclusive, float maxInclusive) { return Global().Range(minInclusive, maxInclusive); }
Vector3 insideUnitSphere() { return Global().insideUnitSphere(); }
Vector3 onUnitSphere() { return Global().onUnitSphere(); }
Vector2 insideUnitCircle() { return Global().insideUnitCircle(); }
Quaternion rotation() { return Global().rotation(); }
}  // namespace Random

}  // namespace engine
