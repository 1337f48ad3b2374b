/*
 * Small value types: a ray that normalises its direction when built from an origin and a
 * direction, and an axis-aligned box held as centre and half sizes, its corners worked out on
 * request.
 */
#pragma once

#include "engine/math/vector3.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // normalised
  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half sizes
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool Contains(const Vector3& p) const;
  Vector3 ClosestPoint(const Vector3& p) const;
};

}  // namespace engine
