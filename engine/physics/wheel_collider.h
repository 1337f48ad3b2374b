#pragma once
// A wheel of a rigid body: a ray down its suspension finds the ground, a spring and damper hold
// the body up, and the tyre pushes the body along the ground by the slip between the wheel's
// spin and the ground's speed, shaped by friction curves. Motor and brake torques spin and stop
// the wheel; the body moves only by what the tyres push. The wheel is simulated inside every
// physics step, after the bodies moved, so what it reads back (rpm, grounded, the ground hit)
// belongs to the last step.
//
// The wheel sits on an object at or below the body's object. Its suspension runs down the
// object's -Y axis from `center`, its tyre rolls along the object's +Z axis (turned by
// `steerAngle` about +Y, positive to the right), and the ground is any solid collider (triggers
// and the body's own colliders are passed through). The ground is taken as immovable: the tyre's
// forces act on the wheel's own body only.

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
class WheelSimulation;
}

// The tyre's grip against its slip: rising from 0 to the extremum, falling to the asymptote and
// flat beyond it. The value is a share of the wheel's load, scaled by the stiffness.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1;

  // The curve at a slip of either sign, before the stiffness.
  float Evaluate(float slip) const;
  bool operator==(const WheelFrictionCurve&) const = default;
};

struct JointSpring {
  float spring = 35000;  // N per m of compression past the target
  float damper = 4500;   // N per m/s of compression speed
  // Where the suspension rests, as a share of its travel: 0 fully extended, 1 fully compressed.
  float targetPosition = 0.5f;
};

// What the wheel stands on, as of the last physics step.
struct WheelHit {
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;
  Vector3 sidewaysDir;
  float force = 0;  // N along the suspension: the wheel's load
  // Slips as shares of the rolling speed (at least 0.1 m/s): the rim's speed over the ground's
  // (positive when it spins faster) and the sideways speed (positive sliding to the right).
  float forwardSlip = 0;
  float sidewaysSlip = 0;
  Collider* collider = nullptr;
};

class WheelCollider : public Behaviour {
 public:
  Vector3 center{};  // the top of the suspension, in the wheel object's frame
  float radius = 0.5f;
  float suspensionDistance = 0.3f;  // m of travel
  JointSpring suspensionSpring;
  float mass = 20;                 // kg of the wheel, for its spin
  float wheelDampingRate = 0.25f;  // N·m per rad/s slowing the spin
  // Height of the point the forces act at, above the bottom of the wheel.
  float forceAppPointDistance = 0;
  WheelFrictionCurve forwardFriction{0.4f, 1, 0.8f, 0.5f, 1};
  WheelFrictionCurve sidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};

  float motorTorque = 0;  // N·m, positive drives forward
  float brakeTorque = 0;  // N·m, at least 0
  float steerAngle = 0;   // degrees about the wheel's up axis

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Revolutions per minute of the last step, positive rolling forward.
  float rpm() const;
  bool isGrounded() const { return state_.grounded; }
  // The ground under the wheel; false (and `hit` untouched) while in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Where the wheel is drawn: its centre down the suspension, turned by steering and spin, on the
  // body as it was last drawn.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  // The body the wheel carries: the nearest on its object or above.
  Rigidbody* attachedRigidbody() const;

  // What the physics world keeps of the wheel between steps.
  struct State {
    bool grounded = false;
    WheelHit hit;
    float angularVelocity = 0;  // rad/s
    float spinDegrees = 0;      // rolled angle, for the pose
    float travel = 0;           // m the wheel hangs below `center` (all of it until it lands)
  };
  const State& state() const { return state_; }

 private:
  friend class physics_detail::WheelSimulation;
  State state_;
};

}  // namespace engine
