#include "game/content/farm_land.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace palmgrove::farm_land {

namespace {

// Rolling relief: a few octaves of noise, about ±1 m, on hills some 40 m across.
float Relief(float x, float z) {
  float sum = 0, amplitude = 1.1f, scale = 1.0f / 45.0f;
  for (int octave = 0; octave < 3; ++octave) {
    sum += (engine::Mathf::PerlinNoise(x * scale + 17.3f, z * scale + 41.9f) - 0.5f) * 2.0f * amplitude;
    amplitude *= 0.45f;
    scale *= 2.3f;
  }
  return sum;
}

float OutsideFence(float x, float z) {
  const float dx = std::max({kFenceMinX - x, 0.0f, x - kFenceMaxX});
  const float dz = std::max({kFenceMinZ - z, 0.0f, z - kFenceMaxZ});
  return std::hypot(dx, dz);
}

}  // namespace

float DistanceToFlat(float x, float z) {
  float nearest = 1e9f;
  for (const FlatArea& a : kFlatAreas) {
    const float dx = std::max({a.minX - x, 0.0f, x - a.maxX});
    const float dz = std::max({a.minZ - z, 0.0f, z - a.maxZ});
    nearest = std::min(nearest, std::hypot(dx, dz));
  }
  return nearest;
}

float HeightAt(float x, float z) {
  // The relief fades in over 12 m from the flat areas' edges.
  const float rolling = Relief(x, z) * engine::Mathf::SmoothStep(0, 1, DistanceToFlat(x, z) / 12.0f);
  // Past the fence the land climbs some 10 to 18 m over 35 m.
  const float out = OutsideFence(x, z);
  const float hills = out > 0 ? engine::Mathf::SmoothStep(0, 1, out / 35.0f) *
                                    (10.0f + 8.0f * engine::Mathf::PerlinNoise(x * 0.03f + 5.1f, z * 0.03f + 9.7f))
                              : 0.0f;
  return rolling + hills;
}

float TerrainColliderHeightAt(float x, float z) {
  for (const FlatArea& a : kFlatAreas) {
    if (x > a.minX + kCellSize && x < a.maxX - kCellSize && z > a.minZ + kCellSize && z < a.maxZ - kCellSize) {
      return HeightAt(x, z) - kSlabSink;
    }
  }
  return HeightAt(x, z);
}

}  // namespace palmgrove::farm_land
