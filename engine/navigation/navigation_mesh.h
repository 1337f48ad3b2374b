#pragma once
// The walkable surface that agents plan their paths on, with the obstacles carved out of it.
// The game's surface is a Recast/Detour navigation mesh (RecastNavigationMesh); tests may put a
// surface of straight lines in its place (StraightLineNavigation).

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

// What an obstacle carves out: an upright cylinder standing on its base, or a box turned about
// the vertical axis.
struct NavObstacleShape {
  enum class Kind { Cylinder, Box };
  Kind kind = Kind::Cylinder;
  Vector3 position{};  // a cylinder's base centre, a box's centre
  float radius = 0.5f;
  float height = 2;
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};
  float yawDegrees = 0;
};

using NavObstacleId = std::uint64_t;

class NavigationMesh {
 public:
  virtual ~NavigationMesh() = default;

  // The corners of a path from `start` to the reachable point nearest `end`, both ends
  // included; false when `start` is not on the surface.
  virtual bool CalculatePath(const Vector3& start, const Vector3& end, std::vector<Vector3>& corners) = 0;
  // The point of the surface nearest `point`, when one lies within `maxDistance`.
  virtual bool SamplePosition(const Vector3& point, float maxDistance, Vector3& onSurface) = 0;

  // Obstacle changes are queued and carved in by Update.
  virtual void AddObstacle(NavObstacleId id, const NavObstacleShape& shape) = 0;
  virtual void RemoveObstacle(NavObstacleId id) = 0;
  // Carves queued changes in, for at most `budgetSeconds` of work (all of them when negative).
  virtual void Update(double budgetSeconds) = 0;
  virtual bool upToDate() const = 0;
  // Grows whenever the walkable area changes: a path planned on an older one is planned again.
  virtual std::uint64_t revision() const = 0;
};

}  // namespace engine
