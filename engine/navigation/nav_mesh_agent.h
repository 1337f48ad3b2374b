#pragma once
// An agent that walks its object over the runtime's navigation surface: given a destination it
// plans a path of corners and follows it at its speed, turning to face where it goes, and stops
// within its stopping distance of the end. A path planned before the walkable area changed (an
// obstacle carved in or taken out) is planned again from where the agent stands. Without a
// surface no path is found and the agent stays where it is.

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace engine {

class NavMeshAgent : public Behaviour {
 public:
  float speed = 3.5f;           // m/s
  float angularSpeed = 120;     // degrees per second of turn toward the way ahead
  float stoppingDistance = 0;   // m short of the end where the agent stops
  bool updateRotation = true;   // the agent turns its object
  float baseOffset = 0;         // height of the object's origin over the surface
  bool isStopped = false;       // a stopped agent keeps its path but does not move

  void Update() override;

  // Plans a path to the reachable point nearest `target`; false (and no path) when there is none.
  bool SetDestination(const Vector3& target);
  // Forgets the path: the agent stands.
  void ResetPath();
  // Puts the agent at a point of the surface (the point itself without one), forgetting its path.
  bool Warp(const Vector3& position);

  bool hasPath() const { return !corners_.empty(); }
  // The end of the path (the point asked for when it lay off the surface: the nearest reached).
  const Vector3& destination() const { return destination_; }
  // Metres left along the path; 0 without one.
  float remainingDistance() const;
  const Vector3& velocity() const { return velocity_; }
  // The corners still ahead, the next first.
  const std::vector<Vector3>& pathCorners() const { return corners_; }

 private:
  bool Plan(const Vector3& from, const Vector3& target);
  void TurnToward(const Vector3& direction, float seconds);

  std::vector<Vector3> corners_;
  Vector3 destination_{};
  Vector3 target_{};  // what was asked for, kept to plan again
  Vector3 velocity_{};
  std::uint64_t plannedRevision_ = 0;
};

}  // namespace engine
