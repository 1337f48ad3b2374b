#pragma once
// Drifting: while the handbrake is pulled the rear tyres lose their sideways grip, so the back
// of the car slides out; letting go gives the grip back. The wheels' friction curves are
// recorded on the first frame and the rear sideways records are what changes.

#include "engine/core/behaviour.h"
#include "engine/physics/wheel_collider.h"
#include "game/engine_aliases.h"

namespace palmgrove::Torvane {

class TorvaneCarController;

class TorvaneWheelFrictionController : public Behaviour {
 public:
  Ref<TorvaneCarController> torvaneCarController;
  // The recorded curves: front left, front right, rear left, rear right.
  WheelFrictionCurve fLWSidewaysFriction;
  WheelFrictionCurve fRWSidewaysFriction;
  WheelFrictionCurve rLWSidewaysFriction;
  WheelFrictionCurve rRWSidewaysFriction;
  WheelFrictionCurve fLWForwardFriction;
  WheelFrictionCurve fRWForwardFriction;
  WheelFrictionCurve rLWForwardFriction;
  WheelFrictionCurve rRWForwardFriction;

  void Start() override;

  // Called by the car controller with the handbrake's value, and when it is let go.
  void StartDrifting(float handbrake);
  void StopDrifting();

 private:
  void SetRearGrip(float extremumSlip, float extremumValue);
};

}  // namespace palmgrove::Torvane
