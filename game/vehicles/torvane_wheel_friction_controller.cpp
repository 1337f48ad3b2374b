/*
 * Changes the rear wheels' sideways friction through copies of their curves. Start reads the
 * curves of all four wheels; the two drift calls then rewrite the peak in the rear sideways copies
 * and hand the whole curve back to the wheels. Start has to run first, or the fields that are not
 * rewritten would lack the wheel's own values. Without a car reference the wheels are left alone.
 */
#include "game/vehicles/torvane_wheel_friction_controller.h"

#include "engine/log/log.h"
#include "game/vehicles/torvane_car_controller.h"

namespace palmgrove::Torvane {

namespace {
constexpr float kDriftSlip = 3;  // times the handbrake
constexpr float kDriftGrip = 0.7f;
constexpr float kGripSlip = 0.2f;
constexpr float kGrip = 1.0f;

void Record(const Ref<WheelCollider>& wheel, WheelFrictionCurve& forward, WheelFrictionCurve& sideways) {
  // A missing wheel leaves its two records as they were.
  if (const WheelCollider* w = wheel.get()) {
    forward = w->forwardFriction;
    sideways = w->sidewaysFriction;
  }
}
}  // namespace

void TorvaneWheelFrictionController::Start() {
  const TorvaneCarController* car = torvaneCarController.get();
  if (!car) {
    // clang-format off
    Log::Warning("torvaneWheelFrictionController is missing torvaneCarController. Ignore it or attach one if you want to have friction controls.");
    // clang-format on
    return;
  }
  Record(car->frontLeftWheelCollider, fLWForwardFriction, fLWSidewaysFriction);
  Record(car->frontRightWheelCollider, fRWForwardFriction, fRWSidewaysFriction);
  Record(car->rearLeftWheelCollider, rLWForwardFriction, rLWSidewaysFriction);
  Record(car->rearRightWheelCollider, rRWForwardFriction, rRWSidewaysFriction);
}

void TorvaneWheelFrictionController::StartDrifting(float handbrake) {
  // A handbrake of 0.5 gives a peak of 0.35 at slip 1.5; a value of 1 gives 0.7 at slip 3.
  SetRearGrip(kDriftSlip * handbrake, kDriftGrip * handbrake);
}

void TorvaneWheelFrictionController::StopDrifting() { SetRearGrip(kGripSlip, kGrip); }

void TorvaneWheelFrictionController::SetRearGrip(float extremumSlip, float extremumValue) {
  const TorvaneCarController* car = torvaneCarController.get();
  if (!car) return;
  for (WheelFrictionCurve* record : {&rLWSidewaysFriction, &rRWSidewaysFriction}) {
    record->extremumSlip = extremumSlip;
    record->extremumValue = extremumValue;
  }
  if (WheelCollider* w = car->rearLeftWheelCollider.get()) w->sidewaysFriction = rLWSidewaysFriction;
  if (WheelCollider* w = car->rearRightWheelCollider.get()) w->sidewaysFriction = rRWSidewaysFriction;
}

}  // namespace palmgrove::Torvane
