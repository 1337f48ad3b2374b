#pragma once
// Assembles meshes in code from simple parts, each placed by a frame (position, rotation,
// scale): quads, boxes, shapes turned about an axis (trunks, wells, bunches), spheres whose
// surface noise pushes in and out (rocks), and grids over a height function (terrain). Parts take
// the builder's current colour; triangles are wound as Mesh expects.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh.h"

namespace engine {

// Where a part goes: its points are scaled, rotated, then moved.
struct MeshFrame {
  Vector3 position{};
  Quaternion rotation{};
  Vector3 scale{1, 1, 1};
  Vector3 Point(const Vector3& p) const { return position + rotation * Vector3::Scale(scale, p); }
  Vector3 Normal(const Vector3& n) const;
  // This frame placed inside `outer`.
  MeshFrame Within(const MeshFrame& outer) const;
};

// One ring of a turned shape: its radius at a height, and texture row v.
struct LatheRing {
  float radius;
  float y;
  float v;
};

class MeshBuilder {
 public:
  // The colour of the vertices added from here on.
  void SetColour(const Color& c) { colour_ = c; }
  const Color& colour() const { return colour_; }

  std::uint32_t AddVertex(const Vector3& position, const Vector3& normal, Vector2 uv = {});
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Corners in order round the face, clockwise as seen from the side it faces (the front face
  // of this left-handed world).
  void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  // A flat quad with its own normal from four corners (wound as AddQuad), uv 0..uvScale.
  void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, Vector2 uvScale = {1, 1});

  // A box of `size` centred at the frame's origin; its texture repeats once per `uvMetres`.
  void Box(const MeshFrame& frame, const Vector3& size, float uvMetres = 1.0f);
  // A shape turned about the frame's Y axis through `rings` (bottom to top), `segments` round,
  // with smooth normals; caps close the ends whose radius is not zero when asked for.
  void Lathe(const MeshFrame& frame, const std::vector<LatheRing>& rings, int segments, bool capBottom = false,
             bool capTop = false, float uRepeat = 1.0f);
  // A sphere of radius 0.5 (a 1 m ball) with `rings` bands of latitude and `segments` round.
  void Sphere(const MeshFrame& frame, int rings, int segments);
  // A ball built from a subdivided icosahedron, each point pushed out to `radius(direction)`,
  // flat-shaded face by face (rocks, clumps of leaves).
  void Blob(const MeshFrame& frame, int subdivisions, const std::function<float(const Vector3&)>& radius);
  // A grid of `cellsX` by `cellsZ` cells of `cellSize` over x in [x0, ..], z in [z0, ..] whose
  // heights come from `height(x, z)`, with normals from the slopes; uv in metres / uvMetres.
  void HeightGrid(float x0, float z0, int cellsX, int cellsZ, float cellSize,
                  const std::function<float(float x, float z)>& height, float uvMetres);

  // Adds another mesh's triangles, placed by the frame, in its own vertex colours times this one's.
  void Append(const Mesh& mesh, const MeshFrame& frame);

  std::size_t vertexCount() const { return mesh_.vertices.size(); }
  // The mesh so far, bounds set; the builder is empty afterwards.
  MeshRef Build(std::string name, bool doubleSided = false);

 private:
  Mesh mesh_;
  Color colour_ = Color::white();
};

}  // namespace engine
