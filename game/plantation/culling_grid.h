#pragma once
// The distance scheme that the palm optimizer and the obstacle spawner share: an object shows
// within the show distance D and hides beyond D plus a buffer, so that one standing in between
// keeps its state and nothing flickers at the edge; distances are compared squared. Both keep
// their objects in a grid of square chunks keyed by (floor(x / size), floor(z / size)), and a
// pass walks the chunks within the grid radius of the player's chunk.

#include <cmath>
#include <cstddef>
#include <functional>

#include "engine/math/vector3.h"

namespace palmgrove {

// A chunk of the culling grid: (floor(x / size), floor(z / size)).
struct ChunkCoord {
  int x = 0;
  int y = 0;
  bool operator==(const ChunkCoord&) const = default;
};

struct ChunkCoordHash {
  std::size_t operator()(const ChunkCoord& c) const noexcept {
    return std::hash<long long>()((static_cast<long long>(c.x) << 32) ^ static_cast<unsigned int>(c.y));
  }
};

inline ChunkCoord ChunkOf(const engine::Vector3& position, float chunkSize) {
  return {static_cast<int>(std::floor(position.x / chunkSize)), static_cast<int>(std::floor(position.z / chunkSize))};
}

// Chunks each way from the player's chunk that a grid pass treats as near: one more than the
// hide distance covers, so that an object just beyond it is still met and hidden.
inline int GridRadius(float cullingDistance, float cullingBuffer, float chunkSize) {
  return static_cast<int>(std::ceil((cullingDistance + cullingBuffer) / chunkSize)) + 1;
}

inline bool WithinRadius(const ChunkCoord& chunk, const ChunkCoord& centre, int radius) {
  return std::abs(chunk.x - centre.x) <= radius && std::abs(chunk.y - centre.y) <= radius;
}

// The squared show and hide distances of a pass.
struct CullingBands {
  float showSqr = 0;
  float hideSqr = 0;
  CullingBands(float cullingDistance, float cullingBuffer)
      : showSqr(cullingDistance * cullingDistance),
        hideSqr((cullingDistance + cullingBuffer) * (cullingDistance + cullingBuffer)) {}
  // A shown object hides beyond the hide distance; a hidden one shows within the show distance.
  bool Hides(bool shown, float distanceSqr) const { return shown && distanceSqr > hideSqr; }
  bool Shows(bool shown, float distanceSqr) const { return !shown && distanceSqr <= showSqr; }
};

}  // namespace palmgrove
