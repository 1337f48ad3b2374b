#pragma once
// A surface for tests: every point is walkable and every path is the straight line to its end.
// Obstacles are remembered but carve nothing.

#include <cstddef>
#include <map>

#include "engine/navigation/navigation_mesh.h"

namespace engine {

class StraightLineNavigation final : public NavigationMesh {
 public:
  bool CalculatePath(const Vector3& start, const Vector3& end, std::vector<Vector3>& corners) override;
  bool SamplePosition(const Vector3& point, float maxDistance, Vector3& onSurface) override;
  void AddObstacle(NavObstacleId id, const NavObstacleShape& shape) override { obstacles_[id] = shape; }
  void RemoveObstacle(NavObstacleId id) override { obstacles_.erase(id); }
  void Update(double /*budgetSeconds*/) override {}
  bool upToDate() const override { return true; }
  std::uint64_t revision() const override { return 0; }

  std::size_t obstacleCount() const { return obstacles_.size(); }

 private:
  std::map<NavObstacleId, NavObstacleShape> obstacles_;
};

}  // namespace engine
