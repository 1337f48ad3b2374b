/*
 * Generates shapes around the origin as plain triangle lists, without indices, so shared corners
 * are repeated. BuildUnitMesh picks the shape: round ones are profiles that Lathe spins about the
 * Y axis, with Disc closing flat ends and Arc supplying the curves, while the box and the flat
 * squares are put together from Quad directly.
 */
#include "engine/window/meshes.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr int kSegments = 24;

// The corners must run round the edge, since the split is along a to c; any other order would give
// crossed triangles.
void Quad(std::vector<MeshVertex>& out, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c,
          const MeshVertex& d) {
  out.insert(out.end(), {a, b, c, a, c, d});
}

// One point of a lathe profile: radius and height, and the profile's normal (radial, up).
struct ProfilePoint {
  float r, y, nr, ny;
};

// Turns a smooth profile around the Y axis.
void Lathe(std::vector<MeshVertex>& out, const std::vector<ProfilePoint>& profile) {
  auto at = [](const ProfilePoint& p, int segment) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(segment) / kSegments;
    const float c = std::cos(a), s = std::sin(a);
    return MeshVertex{p.r * c, p.y, p.r * s, p.nr * c, p.ny, p.nr * s};
  };
  // Each pair of neighbouring profile points makes a band of 24 quads, or 144 vertices. A profile
  // with fewer than two points adds nothing.
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < kSegments; ++s) {
      Quad(out, at(profile[i], s), at(profile[i + 1], s), at(profile[i + 1], s + 1), at(profile[i], s + 1));
    }
  }
}

void Disc(std::vector<MeshVertex>& out, float y, float radius, float ny) {
  // The inner ring has radius 0, so one triangle of each quad collapses to a line and the other
  // forms the slice.
  Lathe(out, {{0, y, 0, ny}, {radius, y, 0, ny}});
}

// A quarter to half circle of the sphere profile, from angle a0 to a1 (radians from the top).
void Arc(std::vector<ProfilePoint>& profile, float centreY, float radius, float a0, float a1, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
    const float nr = std::sin(a), ny = std::cos(a);
    profile.push_back({radius * nr, centreY + radius * ny, nr, ny});
  }
}

std::vector<MeshVertex> Box() {
  std::vector<MeshVertex> out;
  // Each face: its normal and two edge directions spanning it.
  struct Face {
    float n[3], u[3], v[3];
  };
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    // The signs pick a corner: on the +X face, (-1, -1) gives (0.5, -0.5, -0.5). In the table u
    // cross v is -n for each face, so all six wind the same way.
    auto corner = [&](float su, float sv) {
      MeshVertex m{};
      m.px = 0.5f * (f.n[0] + su * f.u[0] + sv * f.v[0]);
      m.py = 0.5f * (f.n[1] + su * f.u[1] + sv * f.v[1]);
      m.pz = 0.5f * (f.n[2] + su * f.u[2] + sv * f.v[2]);
      m.nx = f.n[0];
      m.ny = f.n[1];
      m.nz = f.n[2];
      return m;
    };
    Quad(out, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
  }
  return out;
}

}  // namespace

std::vector<MeshVertex> BuildUnitMesh(MeshShape shape) {
  std::vector<MeshVertex> out;
  constexpr float pi = std::numbers::pi_v<float>;
  switch (shape) {
    case MeshShape::Box:
      return Box();
    case MeshShape::Sphere: {
      std::vector<ProfilePoint> profile;
      Arc(profile, 0, 0.5f, 0, pi, 16);
      Lathe(out, profile);
      break;
    }
    case MeshShape::Cylinder:
      // The rim points are emitted again by the discs with vertical normals, which keeps the edge
      // sharp under lighting.
      Lathe(out, {{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}});
      Disc(out, 1, 0.5f, 1);
      Disc(out, -1, 0.5f, -1);
      break;
    case MeshShape::Capsule: {
      std::vector<ProfilePoint> profile;
      Arc(profile, 0.5f, 0.5f, 0, pi / 2, 8);
      // The upper arc ends at y 0.5 and this one starts at y -0.5 with the same radius, so the
      // band Lathe puts between them is the straight side.
      Arc(profile, -0.5f, 0.5f, pi / 2, pi, 8);
      Lathe(out, profile);
      break;
    }
    case MeshShape::Plane: {
      const MeshVertex a{-5, 0, -5, 0, 1, 0}, b{5, 0, -5, 0, 1, 0}, c{5, 0, 5, 0, 1, 0}, d{-5, 0, 5, 0, 1, 0};
      Quad(out, a, b, c, d);
      break;
    }
    case MeshShape::Cone: {
      // The side's normal leans up by the slope: radius 0.5 over height 1.
      const float len = std::sqrt(1.0f + 0.25f);
      // len is about 1.118, so the unit normal is about 0.894 outward and 0.447 up.
      Lathe(out, {{0, 0.5f, 1 / len, 0.5f / len}, {0.5f, -0.5f, 1 / len, 0.5f / len}});
      Disc(out, -0.5f, 0.5f, -1);
      break;
    }
  }
  return out;
}

std::vector<MeshVertex> BuildSpriteQuad() {
  std::vector<MeshVertex> out;
  const MeshVertex a{-0.5f, -0.5f, 0, 0, 0, -1}, b{0.5f, -0.5f, 0, 0, 0, -1}, c{0.5f, 0.5f, 0, 0, 0, -1},
      d{-0.5f, 0.5f, 0, 0, 0, -1};
  Quad(out, a, b, c, d);
  return out;
}

}  // namespace engine
