#include "engine/physics/ray.h"

#include <algorithm>

namespace engine {

bool Bounds::Contains(const Vector3& p) const {
  const Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
  const Vector3 lo = min(), hi = max();
  // Not std::clamp: bounds with negative extents would make it undefined.
  auto clamp = [](float v, float a, float b) { return std::max(a, std::min(v, b)); };
  return {clamp(p.x, lo.x, hi.x), clamp(p.y, lo.y, hi.y), clamp(p.z, lo.z, hi.z)};
}

}  // namespace engine
