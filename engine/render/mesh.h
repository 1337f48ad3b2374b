#pragma once
// A mesh the game made at start: triangles of vertices with a normal, texture coordinates and a
// colour, built once and shared by every renderer that shows it. The window uploads a mesh once
// and draws all its renderers in one instanced call. Positions are metres in the mesh's frame.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/ray.h"
#include "engine/render/renderers.h"

namespace engine {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  std::array<std::uint8_t, 4> colour{255, 255, 255, 255};  // multiplies the renderer's colour
};

class Mesh {
 public:
  std::string name;
  std::vector<MeshVertex> vertices;
  // Three per triangle; a front face is wound so that Cross(b - a, c - a) points out of it
  // (clockwise as seen from its front, this left-handed world's convention).
  std::vector<std::uint32_t> indices;
  // Drawn and lit from both sides (fronds, leaves); closed meshes show their front faces only.
  bool doubleSided = false;
  Bounds bounds;  // of the vertices, set by RecalculateBounds

  void RecalculateBounds();
  std::size_t triangleCount() const { return indices.size() / 3; }
};

using MeshRef = std::shared_ptr<const Mesh>;

// The mesh of a unit shape (see MeshShape), made on first use and shared.
const MeshRef& UnitMesh(MeshShape shape);
// A flat square 1 m wide in the XY plane, its face toward -Z: the sprites' quad.
const MeshRef& SpriteQuadMesh();

}  // namespace engine
