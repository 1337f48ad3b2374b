#pragma once
// The game's seedable random source (xorshift128), with the platform's range rules:
// an integer range excludes its maximum, a float range includes it.

#include <cstdint>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed = 0x2545F491u) { InitState(seed); }  // the runtime's default seed too
  void InitState(std::uint32_t seed);
  std::uint32_t NextUInt();
  // Uniform in [0, 1].
  float value();
  // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [min, max].
  float Range(float minInclusive, float maxInclusive);
  Vector3 insideUnitSphere();
  Vector3 onUnitSphere();
  Vector2 insideUnitCircle();
  Quaternion rotation();

 private:
  std::uint32_t s_[4];
};

// The global source that game code draws from, like the platform's static Random.
namespace Random {
RandomSource& Global();
void InitState(std::uint32_t seed);
float value();
int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
Vector3 insideUnitSphere();
Vector3 onUnitSphere();
Vector2 insideUnitCircle();
Quaternion rotation();
}  // namespace Random

}  // namespace engine
