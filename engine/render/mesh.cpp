/*
 * Makes the shared unit shapes and the sprite quad with MeshBuilder, and measures a mesh's bounds.
 * The first call of UnitMesh makes all its shapes, the first of SpriteQuadMesh the quad, and
 * statics keep them from then on. MeshBuilder::Build calls RecalculateBounds, so they carry their
 * bounds from the start.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "engine/render/mesh_builder.h"

namespace engine {

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  // Starts from a real vertex, not from zero, so the box of a mesh away from the origin is not
  // stretched to reach it.
  Vector3 lo = vertices.front().position, hi = lo;
  for (const MeshVertex& v : vertices) {
    lo = Vector3::Min(lo, v.position);
    hi = Vector3::Max(hi, v.position);
  }
  bounds.center = (lo + hi) * 0.5f;
  bounds.extents = (hi - lo) * 0.5f;
}

namespace {

MeshRef MakeUnitMesh(MeshShape shape) {
  MeshBuilder b;
  const MeshFrame unit;
  switch (shape) {
    case MeshShape::Box:
      b.Box(unit, {1, 1, 1});
      return b.Build("Box");
    case MeshShape::Sphere:
      b.Sphere(unit, 16, 24);
      return b.Build("Sphere");
    case MeshShape::Cylinder:
      b.Lathe(unit, {{0.5f, -1, 0}, {0.5f, 1, 1}}, 24, true, true);
      return b.Build("Cylinder");
    case MeshShape::Capsule: {
      std::vector<LatheRing> rings;
      constexpr int kSteps = 8;
      for (int i = 0; i <= kSteps; ++i) {  // the lower half ball, from its pole
        const float a = Mathf::PI * 0.5f * static_cast<float>(i) / kSteps;
        rings.push_back({0.5f * std::sin(a), -0.5f - 0.5f * std::cos(a), 0});
      }
      // Its first ring has the same radius, 0.5, as the last one below but lies 1 m higher, so the
      // band between them is the straight side.
      for (int i = 0; i <= kSteps; ++i) {  // the upper half, to its pole
        const float a = Mathf::PI * 0.5f * static_cast<float>(i) / kSteps;
        rings.push_back({0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), 1});
      }
      b.Lathe(unit, rings, 24);
      return b.Build("Capsule");
    }
    case MeshShape::Plane:
      b.Quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {10, 10});
      return b.Build("Plane");
    case MeshShape::Cone:
      b.Lathe(unit, {{0.5f, -0.5f, 0}, {0, 0.5f, 1}}, 24, true, false);
      return b.Build("Cone");
  }
  return b.Build("Empty");
}

}  // namespace

const MeshRef& UnitMesh(MeshShape shape) {
  static const std::array<MeshRef, 6> shapes = {
      MakeUnitMesh(MeshShape::Box),   MakeUnitMesh(MeshShape::Sphere), MakeUnitMesh(MeshShape::Cylinder),
      MakeUnitMesh(MeshShape::Capsule), MakeUnitMesh(MeshShape::Plane), MakeUnitMesh(MeshShape::Cone)};
  // The enumerator's value is the index, so the array's order must follow MeshShape; a value past
  // its end gets the box.
  const auto i = static_cast<std::size_t>(shape);
  return shapes[i < shapes.size() ? i : 0];
}

const MeshRef& SpriteQuadMesh() {
  static const MeshRef quad = [] {
    MeshBuilder b;
    // Its front faces -Z; uv (0, 0) is the image's top left.
    const Vector3 n{0, 0, -1};
    // C++ leaves the order of these AddVertex calls open; the winding rests on the indices they
    // return.
    b.AddQuad(b.AddVertex({-0.5f, 0.5f, 0}, n, {0, 0}), b.AddVertex({0.5f, 0.5f, 0}, n, {1, 0}),
              b.AddVertex({0.5f, -0.5f, 0}, n, {1, 1}), b.AddVertex({-0.5f, -0.5f, 0}, n, {0, 1}));
    return b.Build("SpriteQuad", true);
  }();
  return quad;
}

}  // namespace engine
