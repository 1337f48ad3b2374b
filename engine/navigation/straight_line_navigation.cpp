/*
 * Stands in for a real mesh: a path is just its two end points, and sampling returns the point
 * unchanged.
 */
#include "engine/navigation/straight_line_navigation.h"

namespace engine {

bool StraightLineNavigation::CalculatePath(const Vector3& start, const Vector3& end, std::vector<Vector3>& corners) {
  corners = {start, end};
  return true;
}

bool StraightLineNavigation::SamplePosition(const Vector3& point, float /*maxDistance*/, Vector3& onSurface) {
  onSurface = point;
  return true;
}

}  // namespace engine
