#pragma once
// The wheels of one runtime's physics world, simulated at the start of each of Bullet's steps
// (its pre-tick callback), before gravity and the contacts act, so that the tyres' impulses move
// the bodies in the same step. Only engine/physics includes this.

#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace engine::physics_detail {

struct BodyEntry;
class WorldState;

class WheelSimulation final : public RuntimeSystem {
 public:
  explicit WheelSimulation(Runtime& runtime);
  ~WheelSimulation() override;
  WheelSimulation(const WheelSimulation&) = delete;
  WheelSimulation& operator=(const WheelSimulation&) = delete;

  void Add(WheelCollider& wheel);
  void Remove(WheelCollider& wheel);
  // One step of every wheel (called by Bullet at the start of its step).
  void Step(float dt);

 private:
  // The wheels one body carries.
  struct Car {
    Ref<Rigidbody> body;
    std::vector<WheelCollider*> wheels;
  };
  struct Contact;
  void StepCar(BodyEntry& body, const std::vector<WheelCollider*>& wheels, float dt);

  std::vector<Car> cars_;
  std::vector<Contact> contacts_;      // one step's rays, kept to spare the allocation
  WorldState* hookedWorld_ = nullptr;  // the world whose steps call Step, while any wheel is there
};

}  // namespace engine::physics_detail
