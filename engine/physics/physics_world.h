#pragma once
// The physics world as an engine system: made on first use by a collider, a rigid body or a
// query, stepped after the fixed updates of every fixed step, and followed at once by the
// trigger and contact callbacks of that step.

#include <memory>

#include "engine/core/runtime.h"

namespace engine {

namespace physics_detail {
class WorldState;
}

class PhysicsWorld final : public RuntimeSystem {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;

  // One physics step of `dt` seconds: teleports noticed on transforms, the simulation, poses
  // written back to transforms, then OnTrigger*/OnCollision* on the behaviours involved.
  void FixedStep(float dt) override;

  physics_detail::WorldState& state() { return *state_; }

 private:
  std::unique_ptr<physics_detail::WorldState> state_;
};

}  // namespace engine
