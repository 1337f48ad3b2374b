/*
 * Moves an object along a list of corners planned on the current navigation mesh. SetDestination
 * records the target and plans; each Update then spends that frame's travel on the corners,
 * dropping them from the front as they are reached. Corners lie on the surface while the object's
 * origin sits baseOffset above it, so positions are lowered for path work and raised again before
 * being stored. The velocity is reset at the start of each Update, so a frame that returns early
 * reports zero.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/navigation/navigation_system.h"

namespace engine {

namespace {
// Null when there is no navigation system or it has no mesh; callers must test for it.
NavigationMesh* Surface() {
  NavigationSystem* navigation = NavigationSystem::Current();
  return navigation ? navigation->mesh() : nullptr;
}
}  // namespace

bool NavMeshAgent::Plan(const Vector3& from, const Vector3& target) {
  NavigationMesh* surface = Surface();
  std::vector<Vector3> corners;
  if (!surface || !surface->CalculatePath(from - Vector3::up() * baseOffset, target, corners) || corners.empty()) {
    // A failed plan also drops the previous path. Update does nothing without corners, so walking
    // resumes only after another SetDestination.
    corners_.clear();
    return false;
  }
  plannedRevision_ = surface->revision();
  destination_ = corners.back();
  // The first corner is where the agent stands.
  corners.erase(corners.begin());
  corners_ = std::move(corners);
  // A path of one corner means the agent is already at its end; keeping that point makes hasPath()
  // true after a successful plan.
  if (corners_.empty()) corners_.push_back(destination_);
  return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  target_ = target;
  return Plan(transform().position(), target);
}

void NavMeshAgent::ResetPath() {
  corners_.clear();
  velocity_ = Vector3::zero();
}

bool NavMeshAgent::Warp(const Vector3& position) {
  ResetPath();
  Vector3 onSurface = position;
  NavigationMesh* surface = Surface();
  const bool found = surface && surface->SamplePosition(position, 2, onSurface);
  // When no surface point is found the object still moves, to the exact position given and without
  // baseOffset.
  transform().SetPosition(found ? onSurface + Vector3::up() * baseOffset : position);
  return found;
}

float NavMeshAgent::remainingDistance() const {
  if (corners_.empty()) return 0;
  const Vector3 feet = transform().position() - Vector3::up() * baseOffset;
  float total = Vector3::Distance(feet, corners_.front());
  for (std::size_t i = 1; i < corners_.size(); ++i) total += Vector3::Distance(corners_[i - 1], corners_[i]);
  return total;
}

void NavMeshAgent::TurnToward(const Vector3& direction, float seconds) {
  // Dropping the height keeps the agent upright on slopes. Purely vertical or negligible movement
  // has no heading and leaves the rotation alone.
  const Vector3 flat{direction.x, 0, direction.z};
  if (flat.sqrMagnitude() < 1e-8f) return;
  const Quaternion facing = Quaternion::LookRotation(flat.normalized());
  transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), facing, angularSpeed * seconds));
}

void NavMeshAgent::Update() {
  velocity_ = Vector3::zero();
  if (corners_.empty() || isStopped) return;
  if (NavigationMesh* surface = Surface(); surface && surface->revision() != plannedRevision_) {
    // Plans for the original target, not destination_, because the changed surface may now allow a
    // closer end point.
    if (!Plan(transform().position(), target_)) return;
  }
  const float dt = Time::deltaTime();
  // Also protects the division by dt below.
  if (dt <= 0) return;
  Vector3 feet = transform().position() - Vector3::up() * baseOffset;
  float left = remainingDistance();
  // Travel is limited by speed and by what remains before the stopping distance. At 3.5 m/s and
  // 0.02 s that is 0.07 m, but with 0.55 m left and a stopping distance of 0.5 it is 0.05 m.
  float step = std::min(speed * dt, std::max(0.0f, left - stoppingDistance));
  const Vector3 before = feet;
  while (step > 0 && !corners_.empty()) {
    const Vector3 toCorner = corners_.front() - feet;
    const float distance = toCorner.magnitude();
    // Travel left over at a corner carries on towards the next: with a step of 0.07 and a corner
    // 0.03 away, 0.04 remains. In the other branch distance exceeds a positive step, so it cannot
    // be zero.
    if (distance <= step) {
      feet = corners_.front();
      step -= distance;
      if (corners_.size() > 1) corners_.erase(corners_.begin());
      else break;
    } else {
      feet += toCorner * (step / distance);
      step = 0;
    }
  }
  const Vector3 moved = feet - before;
  // Taken from the straight displacement, so a frame that rounds a corner reports less than the
  // distance walked.
  velocity_ = moved / dt;
  transform().SetPosition(feet + Vector3::up() * baseOffset);
  if (updateRotation) TurnToward(moved, dt);
}

}  // namespace engine
