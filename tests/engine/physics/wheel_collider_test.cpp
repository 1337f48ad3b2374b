/*
 * Drives a box-shaped car on four wheel colliders through the running physics and checks where it
 * ends up, how its wheels turn and what force they carry. Build makes the ground, body and wheels
 * and keeps them in the fixture's pointers, so it has to come before the other helpers. Motor,
 * Brake and Steer only set values on the wheels; nothing moves until RunFor or Step advances the
 * simulation. The friction curve is checked on its own, without a scene.
 */
#include "engine/physics/wheel_collider.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

TEST(WheelFrictionCurveTest, RisesToTheExtremumFallsToTheAsymptoteAndStaysThere) {
  // The first four fields are peak slip, peak value, asymptote slip and asymptote value. Slip 0.2
  // is half way to the peak at 0.4 and gives 0.5; slip 0.6 is half way from 0.4 to 0.8 and gives
  // 0.75, between 1 and 0.5. The sign of the slip does not matter.
  const WheelFrictionCurve curve{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  struct Case {
    float slip;
    float value;
  };
  const Case cases[] = {
      {0, 0}, {0.2f, 0.5f}, {0.4f, 1}, {-0.4f, 1}, {0.6f, 0.75f}, {0.8f, 0.5f}, {5, 0.5f}, {-5, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.slip), c.value, 1e-5f) << "slip " << c.slip;
  // A peak beyond the asymptote's slip (a loosened tyre) is a straight rise, then the asymptote.
  const WheelFrictionCurve loose{3.0f, 0.7f, 0.5f, 0.75f, 1.0f};
  // 1.5 is half of the peak slip 3, so half of 0.7; 4 is past both slips and takes the asymptote's
  // 0.75, although that is above the peak.
  EXPECT_NEAR(loose.Evaluate(1.5f), 0.35f, 1e-5f);
  EXPECT_NEAR(loose.Evaluate(4.0f), 0.75f, 1e-5f);
}

// A box of a car on four wheels: 1200 kg, the wheels' mounts 0.1 m above its middle, 0.35 m
// wheels on 0.3 m of travel resting half way, so the body rests with its middle 0.4 m up.
class WheelColliderTest : public testing_support::RuntimeTest {
 protected:
  // The mount at +0.1 less half the travel, 0.15, puts the wheel's centre 0.05 under the body's
  // middle; with a radius of 0.35 that leaves the middle at 0.4.
  static constexpr float kRideHeight = 0.4f;
  static constexpr float kMass = 1200;

  void Build(const Vector3& at = {0, kRideHeight, 0}) {
    BuildScope build;
    GameObject* ground = CreateGameObject("Ground");
    ground->AddComponent<GroundCollider>();
    car = CreateGameObject("Car");
    car->transform().SetPosition(at);
    car->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {1.8f, 0.5f, 4}; });
    body = car->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetMass(kMass); });
    // Front pair first: Motor and Steer count on wheels 0 and 1 being the front ones.
    const Vector3 mounts[] = {{-0.8f, 0.1f, 1.4f}, {0.8f, 0.1f, 1.4f}, {-0.8f, 0.1f, -1.4f}, {0.8f, 0.1f, -1.4f}};
    for (std::size_t i = 0; i < 4; ++i) {
      GameObject* w = CreateGameObject("Wheel" + std::to_string(i));
      w->transform().SetParent(&car->transform(), false);
      w->transform().SetLocalPosition(mounts[i]);
      wheels[i] = w->AddComponent<WheelCollider>([](WheelCollider& c) {
        c.radius = 0.35f;
        c.suspensionDistance = 0.3f;
      });
    }
  }
  void Settle() {
    RunFor(2.0);
    // A fatal assertion in a helper ends only the helper, so the calling test goes on after a
    // failure here.
    ASSERT_NEAR(car->transform().position().y, kRideHeight, 0.02f) << "rests on its springs";
  }
  void Motor(float torque, bool front, bool rear) {
    for (std::size_t i = 0; i < 4; ++i) wheels[i]->motorTorque = (i < 2 ? front : rear) ? torque : 0;
  }
  void Brake(float torque) {
    for (WheelCollider* w : wheels) w->brakeTorque = torque;
  }
  void Steer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }
  float ForwardSpeed() const { return Vector3::Dot(body->velocity(), car->transform().forward()); }

  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};
};

TEST_F(WheelColliderTest, TheSpringsHoldTheBodyAtTheirTargetWithAQuarterOfItsWeightEach) {
  Build({0, 1.0f, 0});
  RunFor(3.0);
  EXPECT_NEAR(car->transform().position().y, kRideHeight, 0.02f);
  EXPECT_NEAR(car->transform().position().x, 0, 0.01f);
  EXPECT_NEAR(car->transform().position().z, 0, 0.01f);
  for (const WheelCollider* w : wheels) {
    ASSERT_TRUE(w->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    // 1200 * 9.81 / 4 is about 2943 N per wheel, allowed to be off by 5 %, about 147 N.
    EXPECT_NEAR(hit.force, kMass * 9.81f / 4, kMass * 9.81f / 4 * 0.05f);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_EQ(hit.normal, Vector3::up());
    EXPECT_NEAR(w->rpm(), 0, 1);
    Vector3 centre;
    Quaternion rotation;
    w->GetWorldPose(centre, rotation);
    EXPECT_NEAR(centre.y, 0.35f, 0.02f) << "the wheel stands on the ground";
  }
  RunFor(3.0);
  EXPECT_TRUE(body->IsSleeping()) << "a car at rest sleeps";
}

TEST_F(WheelColliderTest, ALandingLoadsTheSpringsFarBeyondTheCarsWeight) {
  Build({0, 1.5f, 0});
  float peak = 0;
  for (int i = 0; i < 120; ++i) {
    Step();
    WheelHit hit;
    // The peak is gathered step by step, since by the end the load may be back near the resting
    // 2943 N; the landing has to pass three times that.
    if (wheels[0]->GetGroundHit(hit)) peak = std::max(peak, hit.force);
  }
  EXPECT_GT(peak, 3 * kMass * 9.81f / 4);
}

TEST_F(WheelColliderTest, MotorTorqueOnTheWheelsDrivesTheBodyForwardAndItRollsToAStopUnderBrakes) {
  Build();
  Settle();
  Motor(500, false, true);
  RunFor(3.0);
  const float speed = ForwardSpeed();
  EXPECT_GT(speed, 2.0f) << "the rear wheels pushed it";
  EXPECT_GT(car->transform().position().z, 2.0f);
  EXPECT_NEAR(car->transform().position().x, 0, 0.05f) << "straight ahead";
  EXPECT_GT(wheels[2]->rpm(), 0);
  // Rolling without slip turns speed / radius radians per second, and 60 / (2 * PI) makes that
  // rpm: 2 m/s is about 55 rpm.
  EXPECT_NEAR(wheels[0]->rpm(), speed / 0.35f * 60 / (2 * Mathf::PI), 5) << "a free wheel rolls with the ground";

  Motor(0, false, false);
  Brake(1500);
  RunFor(3.0);
  EXPECT_NEAR(ForwardSpeed(), 0, 0.02f);
  const float stoppedAt = car->transform().position().z;
  RunFor(1.0);
  EXPECT_NEAR(car->transform().position().z, stoppedAt, 0.01f) << "the brakes hold it";
  for (const WheelCollider* w : wheels) EXPECT_NEAR(w->rpm(), 0, 0.5f);
}

TEST_F(WheelColliderTest, APositiveSteerAngleTurnsTheCarRightAndANegativeOneLeft) {
  for (const float steer : {20.0f, -20.0f}) {
    Build();
    Settle();
    Motor(400, false, true);
    Steer(steer);
    RunFor(3.0);
    // DeltaAngle gives a signed turn, so a yaw of 330 degrees counts as -30 and a left turn
    // compares below -20.
    const float heading = Mathf::DeltaAngle(0, car->transform().eulerAngles().y);
    const float x = car->transform().position().x;
    if (steer > 0) {
      EXPECT_GT(heading, 20) << "turned toward +x";
      EXPECT_GT(x, 0.5f);
    } else {
      EXPECT_LT(heading, -20);
      EXPECT_LT(x, -0.5f);
    }
    Vector3 centre;
    Quaternion rotation;
    wheels[0]->GetWorldPose(centre, rotation);
    const Vector3 axle = rotation * Vector3::right();
    const Vector3 steered = car->transform().rotation() * Quaternion::Euler(0, steer, 0) * Vector3::right();
    EXPECT_LT(Vector3::Angle(axle, steered), 0.5f) << "the pose shows the steering";
    RestartAfterQuit();
  }
}

TEST_F(WheelColliderTest, InTheAirAWheelSpinsFreelyAndPushesNothing) {
  Build({0, 20, 0});
  Motor(300, true, true);
  RunFor(0.5);
  for (const WheelCollider* w : wheels) {
    EXPECT_FALSE(w->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(w->GetGroundHit(hit));
    EXPECT_GT(w->rpm(), 100);
  }
  EXPECT_NEAR(body->velocity().z, 0, 1e-3f);
  EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
}

TEST_F(WheelColliderTest, ATriggerUnderTheWheelsIsNoGroundButABoxIs) {
  Build({0, 2.0f, 0});
  {
    BuildScope build;
    GameObject* zone = CreateGameObject("Zone");
    // The trigger fills y 0 to 1 beneath the car; wheels that took it for ground would hold the
    // body at 1.4 instead of 0.4.
    zone->transform().SetPosition({0, 0.5f, 0});
    zone->AddComponent<BoxCollider>([](BoxCollider& b) {
      b.size = {6, 1, 8};
      b.isTrigger = true;
    });
  }
  RunFor(2.0);
  EXPECT_NEAR(car->transform().position().y, kRideHeight, 0.02f) << "down through the trigger";

  {
    BuildScope build;
    GameObject* ramp = CreateGameObject("Platform");
    // Its top is at 2.5 + 0.5 = 3, hence the 3.4 expected of the body. Its underside at 2 clears
    // the car resting below, until that is moved above it.
    ramp->transform().SetPosition({0, 2.5f, 0});
    ramp->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {6, 1, 8}; });
  }
  car->transform().SetPosition({0, 5, 0});
  RunFor(2.0);
  EXPECT_NEAR(car->transform().position().y, 3 + kRideHeight, 0.02f) << "on top of the platform";
  WheelHit hit;
  ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.collider->gameObject().name, "Platform");
}

TEST_F(WheelColliderTest, LooseSidewaysGripLetsTheCarSlideFarther) {
  float slid[2] = {};
  // At slip 0.2 the first curve is at its peak of 1, the second only at 0.7 * 0.2 / 3, about 0.05.
  const WheelFrictionCurve grips[] = {{0.2f, 1, 0.5f, 0.75f, 1}, {3, 0.7f, 0.5f, 0.75f, 1}};
  for (int i = 0; i < 2; ++i) {
    Build();
    for (WheelCollider* w : wheels) w->sidewaysFriction = grips[i];
    Settle();
    body->SetVelocity({2, 0, 8});  // rolling ahead and sliding to the right
    RunFor(1.0);
    slid[i] = car->transform().position().x;
    RestartAfterQuit();
  }
  EXPECT_GT(slid[0], 0.1f);
  EXPECT_GT(slid[1], slid[0] * 2) << "a tyre with its peak far out grips late";
}

}  // namespace
