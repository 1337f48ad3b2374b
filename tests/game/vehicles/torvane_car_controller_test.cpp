// The wheel-physics car on its real wheels: the tuning sets, acceleration by drive type, the
// brakes, the steering and its fade, the gearbox from keys, on-screen buttons and messages, the
// engine switch, stopping for the entry system, and the car's labels, gauge and sounds.

#include "game/vehicles/torvane_car_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/mathf.h"
#include "engine/text/format.h"
#include "game/vehicles/torvane_rig.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove::Torvane;
using torvane_testing::BuildCar;
using torvane_testing::CarOptions;
using torvane_testing::CarRig;
using vehicle_testing::Press;
using vehicle_testing::PressButton;
using vehicle_testing::Release;
using vehicle_testing::SetAxis;

class TorvaneCarControllerTest : public testing_support::RuntimeTest {
 protected:
  // The ground is built first so that the car has something to settle on. Tests that measure
  // motion start from this resting car, while those that just read values or inputs can call
  // BuildCar directly.
  CarRig Car(CarOptions options = {}) {
    torvane_testing::BuildGround();
    CarRig rig = BuildCar(options);
    RunFor(1.0);  // settles on its springs
    return rig;
  }
  // Wraps a callback that changes the controller before it wakes, early enough to choose which
  // tuning set is applied.
  static CarOptions Tuned(std::function<void(TorvaneCarController&)> tune) {
    CarOptions o;
    o.tune = std::move(tune);
    return o;
  }
  // Holds W for `seconds`; the speed reached.
  float Accelerate(const CarRig& rig, double seconds) {
    Press(KeyCode::W);
    RunFor(seconds);
    Release(KeyCode::W);
    // One frame for the controller to notice the release. The speed returned is therefore read
    // just after the throttle is let go.
    Step();
    return rig.Speed();
  }
  // Steps frames of 0.02 s, which the tests treat as one physics step each, for checks on what a
  // single step does to the wheels.
  void Fixed(int steps = 1) { StepFrames(steps, 0.02); }
};

TEST_F(TorvaneCarControllerTest, TheTuningSetsReplaceEightValuesWhenCreated) {
  struct Case {
    VehicleTemplate set;
    bool apply;
    float top, reverse, power, brake, handbrake, lock, steering, coasting;
  };
  // The last two rows keep the controller's own defaults: one has the set switched off, the other
  // names a set that does not exist.
  const Case cases[] = {
      {VehicleTemplate::Pickup, true, 35, 20, 700, 2400, 3200, 32, 6, 0.7f},
      {VehicleTemplate::Truck, true, 20, 10, 900, 3200, 3600, 24, 4, 0.45f},
      {VehicleTemplate::Truck, false, 100, 30, 1000, 2000, 3000, 30, 5, 0.5f},
      {static_cast<VehicleTemplate>(7), true, 100, 30, 1000, 2000, 3000, 30, 5, 0.5f},
  };
  for (const Case& c : cases) {
    CarRig rig = BuildCar(Tuned([&](TorvaneCarController& t) {
      t.vehicleTemplate = c.set;
      t.applyTemplateOnAwake = c.apply;
      // A value that no set contains. It must still be 2 after a set has been applied.
      t.stopThreshold = 2;
    }));
    const TorvaneCarController& t = *rig.controller;
    // The last digit is the apply flag and the digits before it are the set, so 71 marks the
    // unknown set.
    SCOPED_TRACE(static_cast<int>(c.set) * 10 + (c.apply ? 1 : 0));
    EXPECT_EQ(t.maxForwardSpeed, c.top);
    EXPECT_EQ(t.maxReverseSpeed, c.reverse);
    EXPECT_EQ(t.horsePower, c.power);
    EXPECT_EQ(t.brakePower, c.brake);
    EXPECT_EQ(t.handbrakeForce, c.handbrake);
    EXPECT_EQ(t.maxSteerAngle, c.lock);
    EXPECT_EQ(t.steeringSpeed, c.steering);
    EXPECT_EQ(t.decelerationSpeed, c.coasting);
    EXPECT_EQ(t.stopThreshold, 2) << "the rest stay";
    Destroy(rig.car);
    Step();
  }
}

TEST_F(TorvaneCarControllerTest, CreatedItStartsTheEngineAndWarnsOfMissingParts) {
  const CarRig rig = BuildCar();
  // The complete rig must not warn at all. The bare one further down must name each missing part.
  EXPECT_FALSE(log().ContainsPart("reference is missing"));
  EXPECT_TRUE(log().Contains("Car is started."));
  EXPECT_TRUE(rig.misc->activeSelf()) << "the interior light";
  EXPECT_TRUE(rig.engineAudio->isPlaying());

  RestartAfterQuit();
  CarOptions bare;
  // Takes away the light, sound and friction companions and the body, so that each missing
  // reference produces its own message.
  bare.withCompanions = false;
  bare.withBody = false;
  BuildCar(bare);
  EXPECT_TRUE(log().Contains(
      "TorvaneLightController reference is missing. Ignore or attach one if you want to have light controls."));
  EXPECT_TRUE(log().Contains(
      "TorvaneSoundController reference is missing. Ignore or attach one if you want to have engine sounds."));
  EXPECT_TRUE(log().Contains(
      "TorvaneWheelFrictionController reference is missing. Ignore or attach one if you want to have friction "
      "controls."));
  EXPECT_TRUE(log().Contains("VehicleRB reference is missing for TorvaneCarController!"));
  Press(KeyCode::W);
  RunFor(0.5);  // nothing to drive, nothing fails
}

// Full throttle from rest: the driven wheels push the car toward the top speed of its set, and
// never past it.
TEST_F(TorvaneCarControllerTest, FromRestTheCarReachesASpeedSetByItsDriveTypeAndTuning) {
  struct Case {
    VehicleTemplate set;
    DriveTypes drive;
    float after2sMin, after2sMax;  // km/h
    float top;
  };
  const Case cases[] = {
      {VehicleTemplate::Pickup, DriveTypes::RWD, 13, 20, 35},
      {VehicleTemplate::Pickup, DriveTypes::FWD, 13, 20, 35},
      {VehicleTemplate::Pickup, DriveTypes::AWD, 20, 28, 35},
      {VehicleTemplate::Truck, DriveTypes::RWD, 13, 19, 20},
  };
  // Filled by the first row and compared in the all-wheel row, so the rear-wheel Pickup has to
  // come earlier in the table.
  float rwdAt2s = 0;
  for (const Case& c : cases) {
    CarRig rig = Car(Tuned([&](TorvaneCarController& t) {
      t.vehicleTemplate = c.set;
      t.driveType = c.drive;
    }));
    SCOPED_TRACE(static_cast<int>(c.set) * 10 + static_cast<int>(c.drive));
    Press(KeyCode::W);
    // The first frame reads the key and the second puts the torque on the wheels.
    Fixed(2);
    for (int i = 0; i < 4; ++i) {
      const bool front = i < 2;
      // Wheels 0 and 1 are the front pair. The comparison is true for the front under FWD and for
      // the rear under RWD. AWD drives both pairs.
      const bool driven = c.drive == DriveTypes::AWD || (c.drive == DriveTypes::FWD) == front;
      EXPECT_EQ(rig.Torque(i) > 0, driven) << "wheel " << i;
    }
    RunFor(2.0);
    const float at2s = rig.Speed();
    EXPECT_GT(at2s, c.after2sMin);
    EXPECT_LT(at2s, c.after2sMax);
    if (c.set == VehicleTemplate::Pickup && c.drive == DriveTypes::RWD) rwdAt2s = at2s;
    if (c.drive == DriveTypes::AWD) {
      EXPECT_GT(at2s, rwdAt2s + 4) << "four driven wheels push harder";
    }
    // Tracks the peak over 600 steps of 0.02 s, or 12 s. A brief overshoot would not show in the
    // final speed alone.
    float fastest = 0;
    for (int i = 0; i < 600; ++i) {
      Step(0.02);
      fastest = std::max(fastest, rig.Speed());
    }
    // At least 33.25 km/h for a top speed of 35, and 19 for one of 20.
    EXPECT_GT(rig.Speed(), c.top * 0.95f);
    EXPECT_LT(fastest, c.top + 0.1f) << "the torque falls to nothing at the top speed";
    EXPECT_NEAR(rig.car->transform().position().x, 0, 0.5f) << "straight ahead";
    Release(KeyCode::W);
    RestartAfterQuit();
  }
}

TEST_F(TorvaneCarControllerTest, AtExactlyTheTopSpeedTheMotorPutsNoTorqueOn) {
  CarRig rig = Car();
  Press(KeyCode::W);
  RunFor(2.0);
  ASSERT_GT(rig.Speed(), 10);
  // The next step reads the speed the last one measured: make that the top speed.
  rig.controller->maxForwardSpeed = rig.Speed();
  // A single step, so that the torque is worked out from the speed just made the limit, before the
  // car has time to slow down.
  Fixed();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.Torque(i), 0) << "wheel " << i;
  // The factor is the speed as a share of the top speed, and 1 is the point where the motor has
  // nothing left to give.
  EXPECT_NEAR(rig.controller->SpeedFactor(), 1, 1e-6f);
  rig.controller->maxForwardSpeed = 35;
  Fixed();
  EXPECT_GT(rig.Torque(2), 0) << "below it the motor pushes again";
  // The torque shrinks as the speed nears the limit, so close to 35 km/h it must be positive but
  // below the full value.
  EXPECT_LT(rig.Torque(2), rig.controller->horsePower) << "less the nearer the top";
}

TEST_F(TorvaneCarControllerTest, TheFrontBrakesStopTheCarAndItStaysStopped) {
  CarRig rig = Car();
  ASSERT_GT(Accelerate(rig, 4.0), 25);
  EXPECT_FALSE(rig.controller->Stationary());
  // The gauge must already lie between 0 and 1, since clamping it leaves it unchanged.
  EXPECT_EQ(rig.gauge->value(), Mathf::Clamp01(rig.gauge->value()));
  Press(KeyCode::Space);
  Fixed(2);  // the frame reads the key after its step; the next step brakes
  EXPECT_EQ(rig.BrakeTorque(0), 2400);
  EXPECT_EQ(rig.BrakeTorque(1), 2400);
  EXPECT_EQ(rig.BrakeTorque(2), 0) << "the rear wheels brake only by hand";
  EXPECT_TRUE(rig.brake->activeSelf()) << "the brake lights";
  RunFor(4.0);
  EXPECT_NEAR(rig.Speed(), 0, 0.1f);
  EXPECT_TRUE(rig.controller->Stationary());
  EXPECT_EQ(rig.speedLabel->text, "0");
  const Vector3 stoppedAt = rig.car->transform().position();
  // The brake is still held for this second, in which the car may creep by less than 2 cm.
  RunFor(1.0);
  EXPECT_LT(Vector3::Distance(rig.car->transform().position(), stoppedAt), 0.02f);
  Release(KeyCode::Space);
  Step();
  EXPECT_FALSE(rig.brake->activeSelf());
}

TEST_F(TorvaneCarControllerTest, AAndDSteerTheFrontWheelsAndTheCarLeftAndRight) {
  for (const KeyCode key : {KeyCode::A, KeyCode::D}) {
    CarRig rig = Car();
    // Multiplying headings and positions by this sign lets the same checks serve both directions.
    const float side = key == KeyCode::A ? -1.0f : 1.0f;
    Press(KeyCode::W);
    Press(key);
    Step();
    // The target jumps to full lock within a frame, while the wheels ease towards it over the
    // seconds that follow.
    EXPECT_EQ(rig.controller->TargetSteerAngle(), side * 32);
    RunFor(3.0);
    EXPECT_NEAR(rig.wheels[0]->steerAngle, side * 32, 3) << "eased to full lock below the fade";
    EXPECT_EQ(rig.wheels[2]->steerAngle, 0) << "the rear wheels stay straight";
    EXPECT_GT(rig.Heading() * side, 45) << "turned that way";
    EXPECT_GT(rig.car->transform().position().x * side, 1);
    Vector3 at;
    Quaternion turned;
    rig.wheels[0]->GetWorldPose(at, turned);
    EXPECT_LT(Vector3::Distance(rig.meshes[0]->position(), at), 0.3f) << "the mesh follows its wheel";
    // The steering wheel turns the other way round, a full turn at full lock.
    EXPECT_NEAR(Mathf::DeltaAngle(0, rig.steeringWheel->localEulerAngles().z),
                Mathf::DeltaAngle(0, -360 * rig.wheels[0]->steerAngle / 32), 1);
    Release(KeyCode::W);
    Release(key);
    RestartAfterQuit();
  }
}

// The Pickup set fades the steering out from 20 km/h to its top speed of 35.
TEST_F(TorvaneCarControllerTest, AtThePickupsFadeSpeedTheFrontWheelsNoLongerTurn) {
  CarRig rig = Car();
  // Speeds are in km/h but the body takes m/s, hence the division by 3.6: 40 km/h is about 11.1
  // m/s.
  rig.body->SetVelocity(rig.car->transform().forward() * (40 / 3.6f));
  // The controller measures its speed during a step, so the new velocity is not visible until one
  // has run.
  Fixed();
  ASSERT_GT(rig.Speed(), 35);
  Press(KeyCode::A);
  Press(KeyCode::W);
  for (int i = 0; i < 25; ++i) {
    Fixed();
    // The car may drop below 35 km/h during these 25 steps, and then some steering is allowed
    // again, so slower steps are not checked.
    if (rig.Speed() >= 35) {
      EXPECT_NEAR(rig.wheels[0]->steerAngle, 0, 0.5f) << "at " << rig.Speed();
    }
  }
  EXPECT_LT(std::fabs(rig.Heading()), 3);

  // Slower, half way through the fade, half the lock.
  rig.body->SetVelocity(rig.car->transform().forward() * (27.5f / 3.6f));
  RunFor(1.5);
  // The share of the lock that is left. At 27.5 km/h it is 1 - 7.5 / 15, or half, which gives 16
  // of the 32 degrees. It is worked out from the speed actually reached, because the throttle is
  // still held while the wheels ease.
  const float share = 1 - (rig.Speed() - 20) / 15;
  EXPECT_NEAR(rig.wheels[0]->steerAngle, -32 * share, 4);
}

// A top speed of 20 km/h or less never reaches the fade: a slow car steers at any speed.
TEST_F(TorvaneCarControllerTest, ASlowCarStillSteers) {
  // A fade running from 20 km/h to the top speed would have no width at 20 and a negative one at
  // 12. Neither may weaken the steering.
  for (const float top : {20.0f, 12.0f}) {
    CarRig rig = Car(Tuned([&](TorvaneCarController& t) {
      // Without a set the car keeps the given top speed and the default lock of 30 degrees, in
      // place of the Pickup's 32.
      t.applyTemplateOnAwake = false;
      t.maxForwardSpeed = top;
    }));
    SCOPED_TRACE(top);
    Press(KeyCode::D);
    RunFor(2.0);
    EXPECT_NEAR(rig.wheels[0]->steerAngle, 30, 0.5f) << "at rest";
    Press(KeyCode::W);
    RunFor(3.0);
    EXPECT_GT(rig.Speed(), top * 0.5f);
    EXPECT_NEAR(rig.wheels[0]->steerAngle, 30, 0.5f) << "driving";
    Release(KeyCode::W);
    Release(KeyCode::D);
    RestartAfterQuit();
  }
}

TEST_F(TorvaneCarControllerTest, ReverseWhileRollingForwardPullsBackAtOnceThenBacksUpToItsTopSpeed) {
  CarRig rig = Car();
  ASSERT_GT(Accelerate(rig, 3.0), 20);
  Press(KeyCode::S);
  Fixed(2);  // the frame reads the key after its step; the next step pulls
  EXPECT_EQ(rig.controller->currentGear, AutomaticGears::Reverse);
  EXPECT_EQ(rig.gearLabel->text, "R");
  EXPECT_EQ(rig.dashboardGear->text, "R");
  EXPECT_TRUE(rig.reverse->activeSelf());
  // The torque is not reduced by the forward speed here: the rear wheels get all 700 at once, with
  // the sign reversed.
  for (const int i : {2, 3}) EXPECT_EQ(rig.Torque(i), -700) << "the full torque against the roll";
  RunFor(2.0);
  EXPECT_LT(rig.Speed(), 15) << "braking on the motor";
  // Long enough to lose the remaining forward speed, pass through rest and reach the reverse limit
  // of 20 km/h.
  RunFor(8.0);
  EXPECT_NEAR(rig.Speed(), -20, 1.5f) << "backing up at the reverse top speed";
  // The label shows the speed without its sign, so backing up at 20 km/h reads 20.
  EXPECT_EQ(rig.speedLabel->text, Format("{0:F0}", std::fabs(rig.Speed())));
  Release(KeyCode::S);
  Press(KeyCode::W);
  // The gear follows the key within a frame, even though the car is still rolling backwards.
  Step();
  EXPECT_EQ(rig.controller->currentGear, AutomaticGears::Drive);
  EXPECT_EQ(rig.gearLabel->text, "D");
  EXPECT_FALSE(rig.reverse->activeSelf());
}

TEST_F(TorvaneCarControllerTest, ForwardAndReverseTogetherCoast) {
  CarRig rig = Car();
  ASSERT_GT(Accelerate(rig, 3.0), 20);
  Press(KeyCode::W);
  // The frame between the two presses fixes their order, and with it the gear: the later key, S,
  // leaves the box in reverse.
  Step();
  Press(KeyCode::S);
  Step();
  // The two keys cancel out, so the motor gets no throttle in either direction.
  EXPECT_EQ(rig.controller->CurrentAccelerationValue(), 0);
  EXPECT_EQ(rig.controller->currentGear, AutomaticGears::Reverse) << "as the last press left it";
  const float before = rig.Speed();
  Fixed();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.Torque(i), 0);
  RunFor(2.0);
  EXPECT_LT(rig.Speed(), before * 0.5f) << "coasting decays the speed";
  EXPECT_GT(rig.Speed(), 0) << "still rolling forward";
}

TEST_F(TorvaneCarControllerTest, TheThrottleAxisAndTheOnScreenButtonsDriveToo) {
  CarRig rig = Car();
  int shifts = 0;
  SetAxis("Y", 0.5f);
  // Counts gear changes frame by frame, because a box that flickered away and back would still end
  // up in drive.
  for (int i = 0; i < 60; ++i) {
    const AutomaticGears before = rig.controller->currentGear;
    Step();
    shifts += rig.controller->currentGear != before ? 1 : 0;
  }
  EXPECT_EQ(shifts, 0) << "already in drive, held every frame";
  EXPECT_GT(rig.Speed(), 3);
  SetAxis("Y", -0.5f);
  Step();
  EXPECT_EQ(rig.controller->currentGear, AutomaticGears::Reverse);
  // Centred again, so that from here on the buttons alone do the driving.
  SetAxis("Y", 0);
  PressButton("Maju", true);
  PressButton("Kanan", true);
  Step();
  EXPECT_EQ(rig.controller->currentGear, AutomaticGears::Drive);
  EXPECT_EQ(rig.controller->TargetSteerAngle(), 32);
  EXPECT_EQ(rig.controller->CurrentAccelerationValue(), 1);
  PressButton("Rem", true);
  Step();
  EXPECT_EQ(rig.controller->CurrentBrakeValue(), 1);
  PressButton("Rem", false);
  PressButton("Maju", false);
  PressButton("Kanan", false);
  Step();
  EXPECT_EQ(rig.controller->CurrentAccelerationValue(), 0);
}

TEST_F(TorvaneCarControllerTest, EachControlModeListensOnlyToItsSources) {
  struct Case {
    CarControlMode mode;
    bool pcMode;
    bool keys;
    bool buttons;
  };
  // The keyboard needs both a mode that includes it and the PC switch, so keyboard mode with the
  // switch off hears neither source. The on-screen buttons depend on the mode alone.
  const Case cases[] = {
      {CarControlMode::InputSystemActions, true, false, false},
      {CarControlMode::VirtualInputOnly, true, false, true},
      {CarControlMode::KeyboardOnly, true, true, false},
      {CarControlMode::KeyboardOnly, false, false, false},
      {CarControlMode::VirtualInputAndKeyboard, true, true, true},
      {CarControlMode::VirtualInputAndKeyboard, false, false, true},
  };
  for (const Case& c : cases) {
    // No ground is built, since just the input values and the gear are read and the car never has
    // to drive.
    CarRig rig = BuildCar(Tuned([&](TorvaneCarController& t) {
      t.controlMode = c.mode;
      t.enablePCMode = c.pcMode;
    }));
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + (c.pcMode ? 1 : 0));
    // The key table would press "Maju" for W too: the on-screen layer is left to its widgets.
    Input::Controls().SetKeyFeedEnabled(false);
    Press(KeyCode::UpArrow);
    Step();
    EXPECT_EQ(rig.controller->CurrentAccelerationValue(), c.keys ? 1 : 0) << "the keyboard";
    // Let go before the button is pressed, so that the next reading comes from a single source.
    Release(KeyCode::UpArrow);
    PressButton("Mundur", true);
    Step();
    EXPECT_EQ(rig.controller->CurrentAccelerationValue(), c.buttons ? 1 : 0) << "the on-screen buttons";
    // A button the mode ignores must not shift the gear either, even though its throttle already
    // reads 0.
    EXPECT_EQ(rig.controller->currentGear == AutomaticGears::Reverse, c.buttons);
    PressButton("Mundur", false);
    Step();
    RestartAfterQuit();
  }
}

TEST_F(TorvaneCarControllerTest, TheGearboxMessagesStepThroughNeutralWhereTheMotorLetsGo) {
  CarRig rig = Car(Tuned([](TorvaneCarController& t) { t.controlMode = CarControlMode::InputSystemActions; }));
  TorvaneCarController& car = *rig.controller;
  // One message is enough: the value holds until another replaces it, so the car keeps
  // accelerating and the throttle is still on in neutral below.
  car.OnAccelerate(1);
  RunFor(2.0);
  ASSERT_GT(rig.Speed(), 10);
  EXPECT_GT(rig.gauge->value(), 0.9f);

  car.OnDownShift();
  EXPECT_EQ(car.currentGear, AutomaticGears::Neutral);
  EXPECT_EQ(rig.gearLabel->text, "N");
  // The gear and its label change with the message, but the wheels take on the new torque in the
  // next step.
  Fixed();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.Torque(i), 0) << "neutral releases the motor";
  EXPECT_EQ(rig.gauge->value(), 0);
  const float rolling = rig.Speed();
  RunFor(1.0);
  EXPECT_LT(rig.Speed(), rolling) << "it rolls on and slows, with the throttle still held";

  car.OnDownShift();
  EXPECT_EQ(car.currentGear, AutomaticGears::Reverse);
  EXPECT_EQ(rig.dashboardGear->text, "R");
  EXPECT_TRUE(rig.reverse->activeSelf());
  car.OnDownShift();
  EXPECT_EQ(car.currentGear, AutomaticGears::Reverse) << "no lower gear";
  car.OnUpShift();
  EXPECT_EQ(car.currentGear, AutomaticGears::Neutral);
  EXPECT_FALSE(rig.reverse->activeSelf());
  // From neutral the first shift reaches drive and the second has nowhere to go, so the box stays
  // in drive.
  car.OnUpShift();
  car.OnUpShift();
  EXPECT_EQ(car.currentGear, AutomaticGears::Drive);
  EXPECT_EQ(rig.gearLabel->text, "D");

  // Half the Pickup's lock of 32 degrees, to the left.
  car.OnSteer(-0.5f);
  EXPECT_EQ(car.TargetSteerAngle(), -16);
  car.OnBrake(0.5f);
  EXPECT_EQ(car.CurrentBrakeValue(), 0.5f);
  EXPECT_TRUE(rig.brake->activeSelf());
  Fixed();
  // Half of the brake power of 2400. The brake lights came on with the message, but the wheels
  // needed the step.
  EXPECT_EQ(rig.BrakeTorque(0), 1200);
  car.OnBrake(0);
  EXPECT_FALSE(rig.brake->activeSelf());
}

TEST_F(TorvaneCarControllerTest, TheMessagesOtherThanTheEngineSwitchWaitForTheActionMode) {
  CarRig rig = Car();
  // This car keeps its default control mode, in which these driving messages must leave the inputs
  // and the gear untouched.
  TorvaneCarController& car = *rig.controller;
  car.OnAccelerate(1);
  car.OnBrake(1);
  car.OnHandbrake(1);
  car.OnSteer(1);
  car.OnDownShift();
  EXPECT_EQ(car.CurrentBrakeValue(), 0);
  EXPECT_EQ(car.CurrentHandbrakeValue(), 0) << "the handbrake is the action layer's alone";
  EXPECT_EQ(car.TargetSteerAngle(), 0);
  EXPECT_EQ(car.currentGear, AutomaticGears::Drive);
  Fixed();
  EXPECT_EQ(rig.BrakeTorque(2), 0);
}

TEST_F(TorvaneCarControllerTest, TheHandbrakeLocksTheRearWheelsAndLoosensTheirSideGrip) {
  CarRig rig = Car(Tuned([](TorvaneCarController& t) { t.controlMode = CarControlMode::InputSystemActions; }));
  TorvaneCarController& car = *rig.controller;
  car.OnAccelerate(1);
  RunFor(2.0);
  // The handbrake light follows the message at once. The wheel torques and the changed grip are
  // checked after a step.
  car.OnHandbrake(1);
  EXPECT_TRUE(rig.handbrake->activeSelf());
  Fixed();
  for (const int i : {2, 3}) {
    EXPECT_EQ(rig.Torque(i), 0) << "no drive on a locked wheel";
    EXPECT_EQ(rig.BrakeTorque(i), 3200);
    // Sideways grip now peaks at a slip of 3 in place of 0.2, and at 0.7 of its value in place of
    // 1, so the tail can slide. Releasing the handbrake must restore both numbers.
    EXPECT_EQ(rig.wheels[static_cast<std::size_t>(i)]->sidewaysFriction.extremumSlip, 3);
    EXPECT_EQ(rig.wheels[static_cast<std::size_t>(i)]->sidewaysFriction.extremumValue, 0.7f);
  }
  EXPECT_EQ(rig.wheels[0]->sidewaysFriction.extremumSlip, 0.2f) << "the front keeps its grip";
  car.OnHandbrake(0);
  EXPECT_FALSE(rig.handbrake->activeSelf());
  Fixed();
  EXPECT_EQ(rig.BrakeTorque(2), 0);
  EXPECT_EQ(rig.wheels[2]->sidewaysFriction.extremumSlip, 0.2f);
  EXPECT_EQ(rig.wheels[2]->sidewaysFriction.extremumValue, 1.0f);
}

TEST_F(TorvaneCarControllerTest, TheEngineSwitchTurnsTheCarOffAndOnAgain) {
  CarRig rig = Car();
  Press(KeyCode::W);
  RunFor(1.0);
  // Switched on first, so that the engine switch has a headlight to put out.
  rig.lights->OnLowBeamLight();
  rig.controller->OnStartCar();
  EXPECT_TRUE(log().Contains("Car turned off"));
  EXPECT_FALSE(rig.controller->isStarted);
  // The torque is gone straight after the call, with no step in between and W still held.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.Torque(i), 0);
  EXPECT_FALSE(rig.lowBeam->activeSelf()) << "all lights off";
  EXPECT_TRUE(rig.misc->activeSelf()) << "but the interior light";
  EXPECT_FALSE(rig.engineAudio->isPlaying());
  RunFor(1.0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.Torque(i), 0) << "W drives nothing while off";
  // Asking for reverse with the engine off must not light the reverse lamps.
  Press(KeyCode::S);
  Step();
  EXPECT_FALSE(rig.reverse->activeSelf()) << "no reverse lights without the engine";

  rig.controller->OnStartCar();
  EXPECT_TRUE(log().Contains("Car started."));
  EXPECT_TRUE(rig.controller->isStarted);
  EXPECT_TRUE(rig.misc->activeSelf());
  EXPECT_TRUE(rig.engineAudio->isPlaying());
}

TEST_F(TorvaneCarControllerTest, StopVehicleHoldsTheCarWhereItIs) {
  CarRig rig = Car(Tuned([](TorvaneCarController& t) { t.controlMode = CarControlMode::InputSystemActions; }));
  TorvaneCarController& car = *rig.controller;
  car.OnAccelerate(1);
  car.OnSteer(1);
  RunFor(2.0);
  // The controls are all in use before the stop, so the zeros below show that StopVehicle cleared
  // them and not that they were never set.
  car.OnHandbrake(0.5f);
  car.OnBrake(1);
  car.StopVehicle();
  // Disabled afterwards, the controller no longer drives the wheels, so the car has to be held by
  // what StopVehicle left on them.
  car.SetEnabled(false);
  EXPECT_EQ(car.CurrentAccelerationValue(), 0);
  EXPECT_EQ(car.CurrentBrakeValue(), 0);
  EXPECT_EQ(car.CurrentHandbrakeValue(), 0);
  EXPECT_EQ(car.CurrentSteerAngle(), 0);
  EXPECT_EQ(car.TargetSteerAngle(), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rig.Torque(i), 0);
    // The full brake torque sits on all four wheels although the brake input reads 0: it is put on
    // the wheels directly, and the brake lights stay off.
    EXPECT_EQ(rig.BrakeTorque(i), 2400);
  }
  EXPECT_EQ(rig.body->velocity(), Vector3::zero());
  EXPECT_EQ(rig.wheels[2]->sidewaysFriction.extremumSlip, 0.2f) << "drifting stopped";
  EXPECT_FALSE(rig.brake->activeSelf());
  EXPECT_FALSE(rig.handbrake->activeSelf());
  const Vector3 parked = rig.car->transform().position();
  RunFor(2.0);
  EXPECT_LT(Vector3::Distance(rig.car->transform().position(), parked), 0.05f);
}

TEST_F(TorvaneCarControllerTest, TheBuiltInSoundsRingDriveAndSquealOncePerBraking) {
  CarRig rig = Car(Tuned([](TorvaneCarController& t) { t.useBuiltInAudio = true; }));
  Step();
  EXPECT_TRUE(rig.moveAudio->isPlaying());
  EXPECT_NEAR(rig.moveAudio->pitch, 0.8f, 0.01f) << "at rest";
  Press(KeyCode::B);
  Step();
  Release(KeyCode::B);
  Step();
  EXPECT_TRUE(rig.bellAudio->isPlaying());
  Press(KeyCode::W);
  RunFor(3.0);
  // The pitch climbs in a straight line from 0.8 at rest to 2.0 at the top speed of 35 km/h. At
  // 17.5 km/h it would be 1.4.
  EXPECT_NEAR(rig.moveAudio->pitch, 0.8f + 1.2f * rig.Speed() / 35, 0.02f);
  Press(KeyCode::Space);
  Step();
  EXPECT_TRUE(rig.brakeAudio->isPlaying());
  // Silenced by hand while the brake is still held, so that a sound restarted on each frame would
  // be noticed.
  rig.brakeAudio->Stop();
  RunFor(0.5);
  EXPECT_FALSE(rig.brakeAudio->isPlaying()) << "once per braking";
  Release(KeyCode::Space);
  // The controller has to see a frame without the brake before the next press counts as a new
  // braking.
  Step();
  Press(KeyCode::Space);
  Step();
  EXPECT_TRUE(rig.brakeAudio->isPlaying()) << "again for the next";
  rig.controller->OnStartCar();
  Step();
  EXPECT_FALSE(rig.moveAudio->isPlaying()) << "no driving loop with the engine off";
}

}  // namespace
