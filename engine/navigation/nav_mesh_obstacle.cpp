/*
 * Adds one obstacle to the current navigation system and removes it again. carved_ holds its id,
 * with 0 for none, which keeps repeated calls from adding or removing it twice. The first carve
 * waits for Start, and destruction takes the obstacle out.
 */
#include "engine/navigation/nav_mesh_obstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/navigation/navigation_system.h"

namespace engine {

NavObstacleShape NavMeshObstacle::WorldShape() const {
  const Transform& t = transform();
  const Vector3 scale = t.lossyScale();
  NavObstacleShape s;
  const Vector3 middle = t.TransformPoint(center);
  if (shape == Shape::Capsule) {
    s.kind = NavObstacleShape::Kind::Cylinder;
    // A cylinder has a single radius, so the larger horizontal scale is used; absolute values cope
    // with mirrored objects.
    s.radius = radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    s.height = height * std::fabs(scale.y);
    // The cylinder is placed by its base: a middle at height 1 with a height of 2 gives 0.
    s.position = middle - Vector3::up() * (s.height / 2);
  } else {
    s.kind = NavObstacleShape::Kind::Box;
    s.position = middle;
    s.halfExtents = Vector3::Scale(size, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) / 2;
    // Only the turn about the vertical is passed on, not any tilt.
    s.yawDegrees = t.eulerAngles().y;
  }
  return s;
}

void NavMeshObstacle::Carve() {
  if (carved_ != 0) return;
  if (NavigationSystem* navigation = NavigationSystem::Current()) carved_ = navigation->AddObstacle(WorldShape());
}

void NavMeshObstacle::Uncarve() {
  if (carved_ == 0) return;
  // Destruction leads here too, so a current runtime is checked for before it is used. The id is
  // cleared either way.
  if (Runtime::HasCurrent()) {
    if (auto* navigation = Runtime::Current().FindSystem<NavigationSystem>()) navigation->RemoveObstacle(carved_);
  }
  carved_ = 0;
}

void NavMeshObstacle::Start() {
  started_ = true;
  if (carving_) Carve();
}

void NavMeshObstacle::OnDestroy() { Uncarve(); }

void NavMeshObstacle::SetCarving(bool on) {
  carving_ = on;
  // Carve does nothing while an id is held, so the old obstacle must go first for a new one to
  // take the present pose. Before Start only the flag changes.
  Uncarve();
  if (on && started_) Carve();
}

}  // namespace engine
