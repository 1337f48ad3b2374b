#pragma once
// A camera's view as six planes, and the test whether a box lies at least partly inside them:
// what a game needs to leave out what the camera cannot see before it ever reaches the drawing.

#include <array>

#include "engine/math/vector3.h"
#include "engine/physics/ray.h"

namespace engine {

class Camera;

// The points p with Dot(normal, p) + distance >= 0 lie on the plane's inner side.
struct Plane {
  Vector3 normal{0, 1, 0};  // unit length
  float distance = 0;
  float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
};

// Left, right, bottom, top, near and far, each facing into the view.
using FrustumPlanes = std::array<Plane, 6>;

namespace GeometryUtility {
// The planes of the camera's view where it stands now: its field of view, its aspect on the
// screen and its clip distances.
FrustumPlanes CalculateFrustumPlanes(const Camera& camera);
// Whether the box lies at least partly on the inner side of every plane. A box near a corner of
// the view may pass without being seen; a box that passes no plane is never in view.
bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds);
}  // namespace GeometryUtility

}  // namespace engine
