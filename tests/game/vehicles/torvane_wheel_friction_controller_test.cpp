// Drift friction: the rear tyres' sideways curve loosened by the handbrake and given back, on
// the car's real wheels.

#include "game/vehicles/torvane_wheel_friction_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/vehicles/torvane_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove::Torvane;
using torvane_testing::BuildCar;
using torvane_testing::CarOptions;
using torvane_testing::CarRig;

// Checks what the friction controller writes into the wheels' curves, and then that those numbers
// really change how the car drives. The first frame records the curves of all four wheels;
// StartDrifting and StopDrifting afterwards rewrite the sideways curve of the rear pair, wheels 2
// and 3. That is why the curve tests step one frame before they drift, and why a curve edited
// before that step shows up in the record.
class TorvaneWheelFrictionControllerTest : public testing_support::RuntimeTest {};

TEST_F(TorvaneWheelFrictionControllerTest, TheFirstFrameRecordsEveryWheelsCurves) {
  CarRig rig = BuildCar();
  // Two wheels get values of their own before the first frame, so a record taken from the wrong
  // wheel or the wrong curve would show.
  rig.wheels[1]->forwardFriction.stiffness = 1.5f;
  rig.wheels[3]->sidewaysFriction.asymptoteValue = 0.6f;
  Step();
  const TorvaneWheelFrictionController& f = *rig.friction;
  EXPECT_EQ(f.fLWForwardFriction, rig.wheels[0]->forwardFriction);
  EXPECT_EQ(f.fRWForwardFriction.stiffness, 1.5f);
  EXPECT_EQ(f.rRWSidewaysFriction.asymptoteValue, 0.6f);
  EXPECT_EQ(f.rLWSidewaysFriction, rig.wheels[2]->sidewaysFriction);
  rig.wheels[3]->sidewaysFriction.asymptoteValue = 0.9f;
  Step();
  EXPECT_EQ(f.rRWSidewaysFriction.asymptoteValue, 0.6f) << "taken once";
}

TEST_F(TorvaneWheelFrictionControllerTest, DriftingLoosensTheRearSideGripByTheHandbrakeAndStoppingRestoresIt) {
  CarRig rig = BuildCar();
  rig.wheels[2]->sidewaysFriction.extremumSlip = 0.35f;  // whatever was recorded
  Step();
  struct Case {
    float handbrake, slip, value;
  };
  // Both numbers scale with the handbrake: slip is 3 times it and value 0.7 times it, so half a
  // pull gives 1.5 and 0.35. The second case starts from the curve the first one loosened, which
  // shows that the results do not build up on each other.
  for (const Case c : {Case{1, 3, 0.7f}, Case{0.5f, 1.5f, 0.35f}}) {
    rig.friction->StartDrifting(c.handbrake);
    for (const int i : {2, 3}) {
      const WheelFrictionCurve& rear = rig.wheels[static_cast<std::size_t>(i)]->sidewaysFriction;
      EXPECT_FLOAT_EQ(rear.extremumSlip, c.slip);
      EXPECT_FLOAT_EQ(rear.extremumValue, c.value);
      EXPECT_EQ(rear.asymptoteSlip, 0.5f) << "the rest of the curve stays";
    }
    EXPECT_EQ(rig.wheels[0]->sidewaysFriction.extremumSlip, 0.2f) << "the front keeps its grip";
    // The record of a rear wheel moves along with its curve, so while drifting it no longer holds
    // what the first frame saw.
    EXPECT_EQ(rig.friction->rLWSidewaysFriction.extremumSlip, rig.wheels[2]->sidewaysFriction.extremumSlip);
  }
  rig.friction->StopDrifting();
  for (const int i : {2, 3}) {
    // Stopping writes the fixed pair 0.2 and 1, not the 0.35 that was recorded from wheel 2.
    EXPECT_EQ(rig.wheels[static_cast<std::size_t>(i)]->sidewaysFriction.extremumSlip, 0.2f);
    EXPECT_EQ(rig.wheels[static_cast<std::size_t>(i)]->sidewaysFriction.extremumValue, 1.0f);
  }
}

// At 25 km/h in a right turn: with the handbrake pulled the loose rear slides out, so the car
// turns farther in the same second although the locked wheels slow it.
TEST_F(TorvaneWheelFrictionControllerTest, WithTheHandbrakeTheRearSwingsOutInATurn) {
  // Index 0 holds the run without the handbrake, index 1 the run with it.
  float turned[2] = {};
  float slowed[2] = {};
  for (const bool drifting : {false, true}) {
    torvane_testing::BuildGround();
    CarOptions actions;
    // In this mode the car obeys the On... calls below instead of pressed keys.
    actions.tune = [](TorvaneCarController& t) { t.controlMode = CarControlMode::InputSystemActions; };
    CarRig rig = BuildCar(actions);
    RunFor(1.0);
    rig.controller->OnAccelerate(1);
    RunFor(4.0);
    // Taken before the steering starts, so the difference below is the speed lost during the
    // turning second alone.
    const float speed = rig.Speed();
    rig.controller->OnSteer(1);
    if (drifting) rig.controller->OnHandbrake(1);
    RunFor(1.0);
    // The car has driven straight up to the turn, so its heading at the end is the angle it
    // turned.
    turned[drifting ? 1 : 0] = rig.Heading();
    slowed[drifting ? 1 : 0] = speed - rig.Speed();
    // The second run needs a world of its own; otherwise the first car and its ground would still
    // be there.
    RestartAfterQuit();
  }
  EXPECT_GT(turned[1], turned[0] + 5) << "the back slides out";
  EXPECT_GT(slowed[1], slowed[0] + 5) << "the locked rear wheels brake";
}

TEST_F(TorvaneWheelFrictionControllerTest, WithoutACarItSaysSoAndDoesNothing) {
  CarRig rig = BuildCar();
  rig.friction->torvaneCarController.reset();
  Step();
  EXPECT_TRUE(
      log().Contains("torvaneWheelFrictionController is missing torvaneCarController. Ignore it or attach one "
                     "if you want to have friction controls."));
  // The whole curve is kept for comparison, so a change to any of its numbers would be noticed.
  const WheelFrictionCurve before = rig.wheels[2]->sidewaysFriction;
  rig.friction->StartDrifting(1);
  EXPECT_EQ(rig.wheels[2]->sidewaysFriction, before);
}

}  // namespace
