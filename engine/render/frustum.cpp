#include "engine/render/frustum.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
Plane Through(const Vector3& point, const Vector3& normal) {
  const Vector3 unit = normal.normalized();
  return Plane{unit, -Vector3::Dot(unit, point)};
}
}  // namespace

FrustumPlanes GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
  const Transform& t = camera.transform();
  const Vector3 eye = t.position();
  const Vector3 forward = t.forward();
  const Vector3 right = t.right();
  const Vector3 up = t.up();
  const float tanHalf = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float halfWidth = tanHalf * camera.aspect();
  // Each side plane holds the eye and one edge of the view; its normal turns inward.
  return FrustumPlanes{
      Through(eye, right + forward * halfWidth),                      // left
      Through(eye, -right + forward * halfWidth),                     // right
      Through(eye, up + forward * tanHalf),                           // bottom
      Through(eye, -up + forward * tanHalf),                          // top
      Through(eye + forward * camera.nearClipPlane, forward),         // near
      Through(eye + forward * camera.farClipPlane, -forward),         // far
  };
}

bool GeometryUtility::TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds) {
  for (const Plane& plane : planes) {
    // The box's corner farthest along the normal: when even it lies outside, all of the box does.
    const Vector3 reach{std::fabs(plane.normal.x) * bounds.extents.x, std::fabs(plane.normal.y) * bounds.extents.y,
                        std::fabs(plane.normal.z) * bounds.extents.z};
    if (plane.GetDistanceToPoint(bounds.center) + reach.x + reach.y + reach.z < 0) return false;
  }
  return true;
}

}  // namespace engine
