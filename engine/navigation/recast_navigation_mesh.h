#pragma once
// A navigation mesh built by Recast from the triangles of the walkable ground, cut into square
// tiles kept in Detour's tile cache: an obstacle carves the tiles it touches, which are rebuilt
// from their cached layers, so that adding or removing one costs a few tiles, never the whole
// mesh. Paths are found with Detour's query (A* over the polygons, then the straight path
// through their portals). Recast's and Detour's types stay inside the .cpp.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/navigation/navigation_mesh.h"

namespace engine {

// The walkable ground as triangles in world space.
struct NavMeshGeometry {
  std::vector<Vector3> vertices;
  // Three vertex indices each, wound so that the cross product of the first two edges points up.
  std::vector<int> triangles;
};

struct RecastSettings {
  Vector3 boundsMin{-50, -5, -50};  // the box the mesh covers; the height range bounds the ground
  Vector3 boundsMax{50, 5, 50};
  float cellSize = 0.2f;    // m across
  float cellHeight = 0.1f;  // m up
  int tileCells = 48;       // cells along a tile's edge
  float agentRadius = 0.3f;
  float agentHeight = 1.0f;
  float agentMaxClimb = 0.3f;
  float agentMaxSlope = 45;  // degrees
  int maxObstacles = 8192;
};

class RecastNavigationMesh final : public NavigationMesh {
 public:
  // The mesh of `ground`, or null (logged) when Recast or Detour refuse it.
  static std::unique_ptr<RecastNavigationMesh> Build(const NavMeshGeometry& ground, const RecastSettings& settings);
  ~RecastNavigationMesh() override;

  bool CalculatePath(const Vector3& start, const Vector3& end, std::vector<Vector3>& corners) override;
  bool SamplePosition(const Vector3& point, float maxDistance, Vector3& onSurface) override;
  void AddObstacle(NavObstacleId id, const NavObstacleShape& shape) override;
  void RemoveObstacle(NavObstacleId id) override;
  void Update(double budgetSeconds) override;
  bool upToDate() const override;
  std::uint64_t revision() const override;

  int tileCount() const;
  int carvedObstacleCount() const;

  struct Impl;

 private:
  explicit RecastNavigationMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Triangles over a grid of `spacing` metres covering min..max in the ground plane, at the heights
// `heightAt` gives.
template <class HeightAt>
NavMeshGeometry HeightGridGeometry(const Vector3& min, const Vector3& max, float spacing, HeightAt heightAt);

// --- template definitions ----------------------------------------------------------------

template <class HeightAt>
NavMeshGeometry HeightGridGeometry(const Vector3& min, const Vector3& max, float spacing, HeightAt heightAt) {
  NavMeshGeometry geometry;
  if (!(spacing > 0)) return geometry;
  const int columns = std::max(1, static_cast<int>(std::ceil((max.x - min.x) / spacing)));
  const int rows = std::max(1, static_cast<int>(std::ceil((max.z - min.z) / spacing)));
  geometry.vertices.reserve(static_cast<std::size_t>((columns + 1) * (rows + 1)));
  for (int row = 0; row <= rows; ++row) {
    for (int column = 0; column <= columns; ++column) {
      const float x = std::min(max.x, min.x + spacing * static_cast<float>(column));
      const float z = std::min(max.z, min.z + spacing * static_cast<float>(row));
      geometry.vertices.push_back({x, heightAt(x, z), z});
    }
  }
  geometry.triangles.reserve(static_cast<std::size_t>(columns * rows * 6));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int a = row * (columns + 1) + column;  // (x, z)
      const int b = a + 1;                         // (x + 1, z)
      const int c = a + columns + 1;               // (x, z + 1)
      const int d = c + 1;                         // (x + 1, z + 1)
      geometry.triangles.insert(geometry.triangles.end(), {a, c, b, b, c, d});
    }
  }
  return geometry;
}

}  // namespace engine
