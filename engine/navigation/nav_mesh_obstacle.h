#pragma once
// An obstacle carved out of the runtime's navigation surface: an upright capsule (carved as a
// cylinder) or a box, placed by its object's pose and scale on its first frame. Obstacles stand
// still: the carve stays where it was made, also while the object is inactive (a hidden obstacle
// still stands), until carving is switched off or the component goes.

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "engine/navigation/navigation_mesh.h"

namespace engine {

class NavMeshObstacle : public Behaviour {
 public:
  enum class Shape { Capsule, Box };

  Shape shape = Shape::Capsule;
  Vector3 center{};         // in the object's frame
  float radius = 0.5f;      // capsule
  float height = 2;         // capsule
  Vector3 size{1, 1, 1};    // box

  void Start() override;
  void OnDestroy() override;

  bool carving() const { return carving_; }
  // Carves the obstacle in (again, where its object stands now) or takes it out.
  void SetCarving(bool on);
  // The shape as carved, in the world.
  NavObstacleShape WorldShape() const;

 private:
  void Carve();
  void Uncarve();

  bool carving_ = true;
  bool started_ = false;
  NavObstacleId carved_ = 0;
};

}  // namespace engine
