/*
 * Collects vertices and indices in one growing mesh until Build hands it over and starts a new
 * one. The shapes compute their points in local space, place them through MeshFrame and end in
 * AddVertex and AddTriangle; Sphere only makes a profile for Lathe. Indices count from the start
 * of the whole mesh, so a part that computes its own indices first notes how many vertices are
 * already there. Each added vertex takes the colour set at that moment.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/math/mathf.h"

namespace engine {

namespace {

std::array<std::uint8_t, 4> ToBytes(const Color& c) {
  // The cast cuts off the fraction, so adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 +
  // 0.5 = 128.
  auto byte = [](float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

float SafeInverse(float s) {
  // A frame may flatten a part to zero thickness; a large finite inverse with the sign kept still
  // gives a normal that can be normalized, where 1 / 0 would give infinity.
  if (std::fabs(s) < 1e-6f) return s < 0 ? -1e6f : 1e6f;
  return 1.0f / s;
}

}  // namespace

Vector3 MeshFrame::Normal(const Vector3& n) const {
  // Normals take the inverse scale to stay square to a stretched surface. With scale (2, 1, 1) a
  // slope along (1, -1, 0) becomes (2, -1, 0), and its normal (1, 1, 0) becomes (0.5, 1, 0): their
  // dot product is still 0.
  const Vector3 inverse{SafeInverse(scale.x), SafeInverse(scale.y), SafeInverse(scale.z)};
  return (rotation * Vector3::Scale(inverse, n)).normalized();
}

MeshFrame MeshFrame::Within(const MeshFrame& outer) const {
  // Scales multiply axis by axis, which equals applying both frames in turn when the outer scale
  // is even or this frame is not rotated.
  return {outer.Point(position), outer.rotation * rotation, Vector3::Scale(outer.scale, scale)};
}

std::uint32_t MeshBuilder::AddVertex(const Vector3& position, const Vector3& normal, Vector2 uv) {
  mesh_.vertices.push_back({position, normal, uv, ToBytes(colour_)});
  return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, Vector2 uvScale) {
  const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
  AddQuad(AddVertex(a, n, {0, 0}), AddVertex(b, n, {uvScale.x, 0}), AddVertex(c, n, {uvScale.x, uvScale.y}),
          AddVertex(d, n, {0, uvScale.y}));
}

void MeshBuilder::Box(const MeshFrame& frame, const Vector3& size, float uvMetres) {
  // Each face: its normal and two edges spanning it, Cross(u, v) = n.
  struct Face {
    Vector3 n, u, v;
  };
  static constexpr Face kFaces[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  const Vector3 half = size * 0.5f;
  const float perMetre = uvMetres > 0 ? 1.0f / uvMetres : 1.0f;
  for (const Face& f : kFaces) {
    const Vector3 n = frame.Normal(f.n);
    // The edge u has one non-zero component, so the dot product picks the box's size along it. A
    // box of (2, 1, 3) has a +X face with u along y and v along z: at 1 m per repeat the texture
    // runs 1 by 3 times. The frame's scale is not counted.
    const float uLength = std::fabs(Vector3::Dot(Vector3::Scale(f.u, size), Vector3::one())) * perMetre;
    const float vLength = std::fabs(Vector3::Dot(Vector3::Scale(f.v, size), Vector3::one())) * perMetre;
    auto corner = [&](float su, float sv) {
      const Vector3 local = Vector3::Scale(f.n + f.u * su + f.v * sv, half);
      return AddVertex(frame.Point(local), n, {(su + 1) * 0.5f * uLength, (sv + 1) * 0.5f * vLength});
    };
    // Faces share no vertices, since each needs its own normal for hard edges; Cross(u, v) = n
    // makes this corner order face outward.
    AddQuad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
  }
}

void MeshBuilder::Lathe(const MeshFrame& frame, const std::vector<LatheRing>& rings, int segments, bool capBottom,
                        bool capTop, float uRepeat) {
  if (rings.size() < 2 || segments < 3) return;
  // A ring's normal in its profile (radial, up): the mean of its segments' normals, so that a
  // ring given twice makes a hard edge.
  std::vector<Vector2> normals(rings.size());
  for (std::size_t i = 0; i < rings.size(); ++i) {
    Vector2 sum{};
    auto add = [&](const LatheRing& lo, const LatheRing& hi) {
      // The profile's step turned a quarter, pointing outward when the rings run from bottom to
      // top. A cone's step from radius 0.5 to 0 over 1 m of height gives (1, 0.5): out and a
      // little up.
      const Vector2 n{hi.y - lo.y, -(hi.radius - lo.radius)};
      // Two equal rings have no direction between them; skipping that step leaves each copy with
      // the normal of its own side only.
      if (n.sqrMagnitude() > 1e-12f) sum = sum + n.normalized();
    };
    if (i > 0) add(rings[i - 1], rings[i]);
    if (i + 1 < rings.size()) add(rings[i], rings[i + 1]);
    normals[i] = sum.sqrMagnitude() > 1e-12f ? sum.normalized() : Vector2{1, 0};
  }
  const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
  // One vertex more than segments: the last repeats the first one's place but carries u = uRepeat,
  // so the texture does not run backwards across the seam. With 24 segments each ring takes 25
  // indices.
  const auto across = static_cast<std::uint32_t>(segments + 1);
  for (std::size_t i = 0; i < rings.size(); ++i) {
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float a = u * 2.0f * Mathf::PI;
      const float c = std::cos(a), sn = std::sin(a);
      const Vector3 p{rings[i].radius * c, rings[i].y, rings[i].radius * sn};
      const Vector3 n{normals[i].x * c, normals[i].y, normals[i].x * sn};
      AddVertex(frame.Point(p), frame.Normal(n), {u * uRepeat, rings[i].v});
    }
  }
  for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = first + i * across + s, b = a + 1, d = a + across, c = d + 1;
      // Up first, then round, which winds the quad outward. At a ring of radius 0 one of its two
      // triangles has no area.
      AddQuad(a, d, c, b);
    }
  }
  auto cap = [&](const LatheRing& ring, float facing) {
    if (ring.radius <= 0) return;
    const Vector3 n = frame.Normal({0, facing, 0});
    // The cap gets its own centre and rim with a flat normal, so the side's smooth normals do not
    // round off the edge. The rim's start is read after the centre is added.
    const std::uint32_t centre = AddVertex(frame.Point({0, ring.y, 0}), n, {0.5f, 0.5f});
    const auto rim = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * Mathf::PI;
      const float c = std::cos(a), sn = std::sin(a);
      AddVertex(frame.Point({ring.radius * c, ring.y, ring.radius * sn}), n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // Round the top the angle turns clockwise as seen from above; the bottom is the mirror.
      if (facing > 0) {
        AddTriangle(centre, rim + s + 1, rim + s);
      } else {
        AddTriangle(centre, rim + s, rim + s + 1);
      }
    }
  };
  if (capBottom) cap(rings.front(), -1);
  if (capTop) cap(rings.back(), 1);
}

void MeshBuilder::Sphere(const MeshFrame& frame, int rings, int segments) {
  std::vector<LatheRing> profile;
  // Two bands are the least that give a ring between the poles; with fewer every radius would be
  // about 0.
  rings = std::max(rings, 2);
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    const float angle = Mathf::PI * (1.0f - t);  // from the bottom pole up
    profile.push_back({0.5f * std::sin(angle), 0.5f * std::cos(angle), 1.0f - t});
  }
  Lathe(frame, profile, segments);
}

void MeshBuilder::Blob(const MeshFrame& frame, int subdivisions, const std::function<float(const Vector3&)>& radius) {
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<Vector3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                 {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vector3& p : points) p = p.normalized();
  std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (int level = 0; level < subdivisions; ++level) {
    // Two faces share each edge and meet it in opposite directions; the sorted key gives both the
    // same middle point, so no point is made twice. Each level turns one face into four: 20, 80,
    // 320.
    std::map<std::pair<int, int>, int> middles;
    auto middle = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      const auto it = middles.find(key);
      if (it != middles.end()) return it->second;
      points.push_back(((points[static_cast<std::size_t>(a)] + points[static_cast<std::size_t>(b)]) * 0.5f).normalized());
      const int index = static_cast<int>(points.size() - 1);
      middles.emplace(key, index);
      return index;
    };
    std::vector<std::array<int, 3>> finer;
    for (const auto& f : faces) {
      const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
      finer.insert(finer.end(), {{f[0], ab, ca}, {f[1], bc, ab}, {f[2], ca, bc}, {ab, bc, ca}});
    }
    faces = std::move(finer);
  }
  std::vector<Vector3> surface;
  surface.reserve(points.size());
  // The radius is asked once per shared point, before the faces split into separate vertices, so
  // neighbouring faces still meet without gaps.
  for (const Vector3& p : points) surface.push_back(p * radius(p));
  for (const auto& f : faces) {
    Vector3 a = frame.Point(surface[static_cast<std::size_t>(f[0])]);
    Vector3 b = frame.Point(surface[static_cast<std::size_t>(f[1])]);
    Vector3 c = frame.Point(surface[static_cast<std::size_t>(f[2])]);
    Vector3 n = Vector3::Cross(b - a, c - a);
    // Outward: away from the ball's centre.
    if (Vector3::Dot(n, (a + b + c) / 3.0f - frame.position) < 0) {
      // Swapping two corners reverses the winding, so the normal must turn with it. This also
      // keeps faces outward under a frame mirrored by a negative scale.
      std::swap(b, c);
      n = -n;
    }
    n = n.normalized();
    auto uv = [](const Vector3& p) { return Vector2{p.x + p.z, p.y}; };
    AddTriangle(AddVertex(a, n, uv(a)), AddVertex(b, n, uv(b)), AddVertex(c, n, uv(c)));
  }
}

void MeshBuilder::HeightGrid(float x0, float z0, int cellsX, int cellsZ, float cellSize,
                             const std::function<float(float, float)>& height, float uvMetres) {
  // Written as a negation so that a NaN cell size is refused too.
  if (cellsX < 1 || cellsZ < 1 || !(cellSize > 0)) return;
  const float perMetre = uvMetres > 0 ? 1.0f / uvMetres : 1.0f;
  const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
  const auto across = static_cast<std::uint32_t>(cellsX + 1);
  for (int j = 0; j <= cellsZ; ++j) {
    for (int i = 0; i <= cellsX; ++i) {
      const float x = x0 + static_cast<float>(i) * cellSize, z = z0 + static_cast<float>(j) * cellSize;
      // The height is also asked one cell beyond the grid's edges, so the function must answer
      // there. Ground rising 1 m per metre along x, with 1 m cells, gives dx = -2 and the normal
      // (-2, 2, 0) before normalizing: it leans back down the slope.
      const float dx = height(x - cellSize, z) - height(x + cellSize, z);
      const float dz = height(x, z - cellSize) - height(x, z + cellSize);
      const Vector3 n = Vector3(dx, 2.0f * cellSize, dz).normalized();
      AddVertex({x, height(x, z), z}, n, {x * perMetre, z * perMetre});
    }
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cellsZ); ++j) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cellsX); ++i) {
      const std::uint32_t p00 = first + j * across + i, p10 = p00 + 1, p01 = p00 + across, p11 = p01 + 1;
      AddQuad(p00, p01, p11, p10);
    }
  }
}

void MeshBuilder::Append(const Mesh& mesh, const MeshFrame& frame) {
  const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
  const std::array<std::uint8_t, 4> tint = ToBytes(colour_);
  for (const MeshVertex& v : mesh.vertices) {
    MeshVertex placed = v;
    placed.position = frame.Point(v.position);
    placed.normal = frame.Normal(v.normal);
    for (std::size_t i = 0; i < 4; ++i) {
      // Multiplies two bytes as fractions of 255 and rounds; a white tint leaves the colour
      // exactly as it was, and 200 times 128 gives 100.
      placed.colour[i] = static_cast<std::uint8_t>((static_cast<unsigned>(v.colour[i]) * tint[i] + 127) / 255);
    }
    mesh_.vertices.push_back(placed);
  }
  for (const std::uint32_t i : mesh.indices) mesh_.indices.push_back(first + i);
}

MeshRef MeshBuilder::Build(std::string name, bool doubleSided) {
  auto mesh = std::make_shared<Mesh>(std::move(mesh_));
  // A moved-from mesh has no promised content, so a fresh one replaces it. The current colour
  // stays, but indices returned earlier no longer apply.
  mesh_ = Mesh{};
  mesh->name = std::move(name);
  mesh->doubleSided = doubleSided;
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace engine
