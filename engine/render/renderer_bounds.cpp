/*
 * Builds the world box that culling tests, without touching any state. UnitExtents gives the half
 * sizes of a unit shape, and RendererBounds scales them by the renderer's size, shifts them by its
 * offset and poses the corners with the object's transform. The result is stored as centre and
 * half size.
 */
#include "engine/render/renderer_bounds.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace engine {

namespace {

// Half sizes of the unit meshes, before the renderer's size and its object's scale.
Vector3 UnitExtents(MeshShape shape) {
  switch (shape) {
    case MeshShape::Cylinder:
    case MeshShape::Capsule:
      return {0.5f, 1, 0.5f};
    case MeshShape::Plane:
      return {5, 0, 5};
    case MeshShape::Box:
    case MeshShape::Sphere:
    case MeshShape::Cone:
      break;
  }
  return {0.5f, 0.5f, 0.5f};
}

}  // namespace

Bounds RendererBounds(const Renderer& renderer) {
  const Transform& transform = renderer.transform();
  const auto* mesh = dynamic_cast<const MeshRenderer*>(&renderer);
  // Other renderers get a box with no volume, so only their position counts.
  if (!mesh) return Bounds{transform.position(), Vector3::zero()};
  const Vector3 unit = UnitExtents(mesh->shape);
  const Vector3 half{unit.x * mesh->size.x, unit.y * mesh->size.y, unit.z * mesh->size.z};
  Vector3 low{1e30f, 1e30f, 1e30f};
  Vector3 high{-1e30f, -1e30f, -1e30f};
  // Rotation can make any corner the outermost, so all eight are posed. The bits of the index pick
  // the signs: corner 5 (binary 101) is +x, -y, +z. A unit box turned 45 degrees about Y grows
  // from 0.5 to about 0.707 in half width.
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 local{mesh->offset.x + ((corner & 1) ? half.x : -half.x),
                        mesh->offset.y + ((corner & 2) ? half.y : -half.y),
                        mesh->offset.z + ((corner & 4) ? half.z : -half.z)};
    const Vector3 world = transform.TransformPoint(local);
    low = {std::min(low.x, world.x), std::min(low.y, world.y), std::min(low.z, world.z)};
    high = {std::max(high.x, world.x), std::max(high.y, world.y), std::max(high.z, world.z)};
  }
  return Bounds{(low + high) * 0.5f, (high - low) * 0.5f};
}

}  // namespace engine
