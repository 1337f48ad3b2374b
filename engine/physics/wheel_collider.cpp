/*
 * Evaluates tyre friction curves and reads back the wheel state that WheelSimulation writes during
 * physics steps. Enabling a wheel enters it in that simulation; disabling takes it out.
 */
#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/mathf.h"
#include "engine/physics/detail/wheel_simulation.h"
#include "engine/physics/rigidbody.h"

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  if (extremumSlip > 0 && s <= extremumSlip) return std::max(0.0f, extremumValue * s / extremumSlip);
  // Also catches an asymptote at or before the peak, which would make the divisor below zero or
  // negative.
  if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return std::max(0.0f, asymptoteValue);
  // From the peak down to the asymptote along a smooth step, flat at both ends.
  const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
  // With 1 at slip 0.4 and 0.5 at 0.8, slip 0.6 gives t = 0.5 and a value of 0.75.
  return std::max(0.0f, extremumValue + (asymptoteValue - extremumValue) * t * t * (3 - 2 * t));
}

void WheelCollider::Awake() { state_.travel = std::max(0.0f, suspensionDistance); }

void WheelCollider::OnEnable() { Runtime::Current().System<physics_detail::WheelSimulation>().Add(*this); }

void WheelCollider::OnDisable() {
  if (!Runtime::HasCurrent()) return;
  if (auto* wheels = Runtime::Current().FindSystem<physics_detail::WheelSimulation>()) wheels->Remove(*this);
  // The old hit stays stored, but GetGroundHit refuses it from here on.
  state_.grounded = false;
  state_.angularVelocity = 0;
}

float WheelCollider::rpm() const { return state_.angularVelocity * 60.0f / (2.0f * Mathf::PI); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!state_.grounded) return false;
  hit = state_.hit;
  return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform& t = transform();
  position = t.TransformPoint(center) - t.up() * state_.travel;
  rotation = t.rotation() * Quaternion::Euler(state_.spinDegrees, steerAngle, 0);
}

// WheelSimulation::Add asks this once, so an enabled wheel keeps that body even if it is
// reparented.
Rigidbody* WheelCollider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

}  // namespace engine
