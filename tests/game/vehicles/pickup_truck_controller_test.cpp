// The arcade pickup truck: its speeds and turning, the engine sound, the wheels and the
// driving camera, driven through the keys of the controls layer.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "game/player/player_rig.h"
#include "game/vehicles/car_camera_controller.h"
#include "game/vehicles/player_car_interaction.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace vehicle_testing;
using palmgrove::CarCameraController;
using palmgrove::PickupTruckController;

class PickupTruckControllerTest : public testing_support::RuntimeTest {
 protected:
  // The player beside a truck parked on the left, facing +z.
  void MakeScene(TruckOptions options = {}) {
    player = player_testing::BuildPlayerRig();
    player.player->AddComponent<palmgrove::PlayerCarInteraction>();
    options.position = {-2.5f, 0.02f, 0};
    options.withBed = false;
    truck = BuildTruck(options);
    Step();
  }
  void Board() {
    truck.entry->EnterCar(player.player);
    ASSERT_TRUE(truck.entry->IsPlayerInside());
    Step();
  }
  void Hold(std::vector<KeyCode> keys, double seconds) {
    for (KeyCode k : keys) Press(k);
    RunFor(seconds);
    for (KeyCode k : keys) Release(k);
    Step();
  }
  float Speed() const { return truck.controller->CurrentSpeed(); }
  float Heading() const { return truck.truck->transform().eulerAngles().y; }

  player_testing::PlayerRig player;
  TruckRig truck;
};

TEST_F(PickupTruckControllerTest, TheArcadeSpeedsFollowTheirRates) {
  MakeScene();
  Board();
  // Speed gained or lost over `seconds` in the middle of a phase.
  auto change = [&](double seconds) {
    const float before = Speed();
    RunFor(seconds);
    return Speed() - before;
  };
  // Driving: 8 m/s² up to 8 m/s, reached within a second.
  Press(KeyCode::W);
  RunFor(0.1);
  EXPECT_NEAR(change(0.5), 4, 0.2f);
  RunFor(0.5);
  EXPECT_FLOAT_EQ(Speed(), 8);
  EXPECT_NEAR(truck.controller->GetSpeedKmh(), 28.8f, 1e-3f);
  const float z = truck.truck->transform().position().z;
  RunFor(1);
  EXPECT_NEAR(truck.truck->transform().position().z - z, 8, 0.6f) << "the body moves at the truck's speed";
  EXPECT_NEAR(truck.truck->transform().position().x, -2.5f, 0.05f) << "straight ahead";

  // Braking wins over the held drive button: 20 m/s², from top speed to rest in 0.4 s.
  Press(KeyCode::Space);
  RunFor(0.1);
  EXPECT_NEAR(change(0.2), -4, 0.45f);
  RunFor(0.2);
  EXPECT_FLOAT_EQ(Speed(), 0);
  Release(KeyCode::Space);
  RunFor(1.2);
  ASSERT_FLOAT_EQ(Speed(), 8);

  // Coasting: 2 m/s², from top speed to rest in 4 s.
  Release(KeyCode::W);
  RunFor(0.5);
  EXPECT_NEAR(change(2), -4, 0.1f);
  RunFor(1.75);  // the released button ramps down for 1/8 s first
  EXPECT_FLOAT_EQ(Speed(), 0);

  // Backwards the top speed is 4 m/s.
  Press(KeyCode::S);
  RunFor(1);
  EXPECT_FLOAT_EQ(Speed(), -4);
}

TEST_F(PickupTruckControllerTest, ForwardAndBackwardTogetherCoast) {
  MakeScene();
  Board();
  Hold({KeyCode::W}, 1.2);
  ASSERT_GT(Speed(), 7.5f);
  Press(KeyCode::W);
  Press(KeyCode::S);
  RunFor(0.5);
  const float before = Speed();
  RunFor(1);
  EXPECT_NEAR(Speed() - before, -2, 0.1f);
  EXPECT_FLOAT_EQ(truck.controller->InputVertical(), 0);
}

TEST_F(PickupTruckControllerTest, TheTurnRateFallsWithSpeedAndFlipsInReverse) {
  MakeScene();
  Board();
  // At standstill the steering does nothing.
  Hold({KeyCode::D}, 0.5);
  EXPECT_NEAR(Mathf::DeltaAngle(0, Heading()), 0, 0.2f);

  // At top speed: 100 degrees/s less half, 50 degrees/s, to the right.
  Press(KeyCode::W);
  RunFor(1.2);
  const float before = Heading();
  Press(KeyCode::D);
  RunFor(0.125);  // the steering input ramps up in 1/8 s
  const float ramped = Heading();
  RunFor(1);
  EXPECT_NEAR(Mathf::DeltaAngle(ramped, Heading()), 50, 2);
  EXPECT_GT(Mathf::DeltaAngle(before, ramped), 0);
  Release(KeyCode::D);
  Release(KeyCode::W);
  Press(KeyCode::Space);
  RunFor(0.5);
  Release(KeyCode::Space);
  Step();

  // Backwards at 4 m/s: 75 degrees/s, and D turns the nose the other way.
  Hold({KeyCode::S}, 0.6);
  Press(KeyCode::S);
  Press(KeyCode::D);
  RunFor(0.125);
  const float reversing = Heading();
  RunFor(1);
  EXPECT_NEAR(Mathf::DeltaAngle(reversing, Heading()), -75, 2.5f);
}

TEST_F(PickupTruckControllerTest, TheEngineSoundsOnlyWhileThePlayerDrives) {
  MakeScene();
  EXPECT_FALSE(truck.engine->isPlaying());
  Board();
  EXPECT_TRUE(truck.engine->isPlaying());
  EXPECT_FLOAT_EQ(truck.engine->pitch, 0.8f);
  Hold({KeyCode::W}, 1.2);
  EXPECT_FLOAT_EQ(truck.engine->pitch, 2.0f);

  truck.entry->ExitCar();
  Step();
  EXPECT_FALSE(truck.engine->isPlaying());
  EXPECT_FLOAT_EQ(Speed(), 0);
  EXPECT_FALSE(truck.controller->enabled());

  // Left alone, the keys that drove it walk the player and leave the truck where it stands.
  const Vector3 parked = truck.truck->transform().position();
  Hold({KeyCode::S}, 1);
  EXPECT_NEAR(Vector3::Distance(truck.truck->transform().position(), parked), 0, 0.02f);
  EXPECT_FLOAT_EQ(Speed(), 0);
}

TEST_F(PickupTruckControllerTest, TheWheelsSpinWithTheDistanceDriven) {
  Transform* wheel = nullptr;
  MakeScene({.tuneController = [&](PickupTruckController& c) {
    BuildScope build;
    GameObject* go = CreateGameObject("Wheel");
    wheel = &go->transform();
    c.rearLeftWheel = wheel;
  }});
  Board();
  Press(KeyCode::W);
  RunFor(1.2);
  Release(KeyCode::W);
  Press(KeyCode::Space);
  Step();
  const Vector3 a = wheel->localEulerAngles();
  Release(KeyCode::Space);
  Press(KeyCode::W);
  Step();  // one frame at about 8 m/s: 8 × 360 / 60 = 48 degrees
  const Vector3 b = wheel->localEulerAngles();
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(a), Quaternion::Euler(b)), 48, 3);
  EXPECT_NEAR(b.y, 0, 1e-3f);
}

TEST_F(PickupTruckControllerTest, TheDrivingCameraTakesOverFromEveryOtherCameraForTheRide) {
  MakeScene();
  auto* ear = player.camera->AddComponent<AudioListener>();
  ASSERT_EQ(Camera::main(), player.cameraComponent);
  Board();
  EXPECT_TRUE(truck.camera->enabled());
  EXPECT_FALSE(player.cameraComponent->enabled());
  EXPECT_FALSE(ear->enabled());
  EXPECT_EQ(Camera::main(), truck.camera);

  truck.entry->ExitCar();
  Step();
  EXPECT_FALSE(truck.camera->enabled());
  EXPECT_TRUE(player.cameraComponent->enabled());
  EXPECT_TRUE(ear->enabled());
  EXPECT_EQ(Camera::main(), player.cameraComponent);
}

TEST_F(PickupTruckControllerTest, APlacedCameraKeepsItsPlaceWhenThePlayerGetsIn) {
  MakeScene();
  // 5 m behind and 2 m above the orbit centre (1.6 m above the truck).
  const Vector3 centre = truck.truck->transform().position() + Vector3(0, 1.6f, 0);
  truck.camera->transform().SetPosition(centre + Vector3(0, 2, -5));
  Board();
  EXPECT_NEAR(truck.controller->CameraDistance(), std::sqrt(29.0f), 1e-3f);
  EXPECT_NEAR(truck.controller->CameraPitch(), std::asin(2 / std::sqrt(29.0f)) * Mathf::Rad2Deg, 1e-2f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, truck.controller->CameraYaw()), 0, 1e-3f);
  RunFor(0.5);
  EXPECT_NEAR(Vector3::Distance(truck.camera->transform().position(), centre + Vector3(0, 2, -5)), 0, 0.05f);
  // It looks at the point 1.2 m above the truck.
  const Vector3 look = truck.truck->transform().position() + Vector3(0, 1.2f, 0);
  const Vector3 toLook = (look - truck.camera->transform().position()).normalized();
  EXPECT_GT(Vector3::Dot(truck.camera->transform().forward(), toLook), 0.999f);
}

TEST_F(PickupTruckControllerTest, ACameraWithoutAPlaceStartsAboveAndBehindTheTruck) {
  MakeScene();
  truck.camera->transform().SetPosition(truck.truck->transform().position() + Vector3(0, 1.6f, 0));
  Board();
  EXPECT_NEAR(truck.controller->CameraDistance(), 5.5f, 1e-3f);
  EXPECT_NEAR(truck.controller->CameraPitch(), 15, 1e-2f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, truck.controller->CameraYaw()), 0, 1e-2f);
}

TEST_F(PickupTruckControllerTest, TheCameraButtonSwitchesBetweenTheTwoDistancesAndEasesIn) {
  MakeScene();
  Board();
  RunFor(1);
  const float start = truck.controller->CameraDistance();
  Press(KeyCode::C);
  Step();
  Release(KeyCode::C);
  EXPECT_FLOAT_EQ(truck.controller->TargetCameraDistance(), 3.8f);
  EXPECT_GT(truck.controller->CameraDistance(), 3.8f) << "eased, not jumped";
  EXPECT_LT(truck.controller->CameraDistance(), start);
  RunFor(1);
  EXPECT_NEAR(truck.controller->CameraDistance(), 3.8f, 0.01f);
  Press(KeyCode::C);
  Step();
  Release(KeyCode::C);
  RunFor(1);
  EXPECT_FLOAT_EQ(truck.controller->TargetCameraDistance(), 5.5f);
  EXPECT_NEAR(truck.controller->CameraDistance(), 5.5f, 0.01f);
}

TEST_F(PickupTruckControllerTest, TheLookAxesOrbitTheCameraWithinItsPitchLimits) {
  MakeScene();
  Board();
  SetAxis("X", 1);
  RunFor(0.5);
  SetAxis("X", 0);
  RunFor(1);
  EXPECT_NEAR(truck.controller->CameraYaw(), 60, 1);
  SetAxis("Y", -1);
  RunFor(1);
  SetAxis("Y", 0);
  RunFor(1);
  EXPECT_NEAR(truck.controller->CameraPitch(), 35, 0.01f);
}

TEST_F(PickupTruckControllerTest, AFollowCameraOnTheCarCameraTakesOverTheOwnCameraSteps) {
  MakeScene();
  auto* follower = truck.camera->gameObject().AddComponent<CarCameraController>();
  Board();
  EXPECT_EQ(follower->target.get(), &truck.truck->transform());
  const float distance = truck.controller->TargetCameraDistance();
  Press(KeyCode::C);
  Step();
  Release(KeyCode::C);
  EXPECT_FLOAT_EQ(truck.controller->TargetCameraDistance(), distance);
  EXPECT_TRUE(follower->UsingAltCamera());
  RunFor(2);
  // The follower's alternate place: 3.5 m behind, 1.4 m up, at its own pitch.
  const Vector3 centre = truck.truck->transform().position() + Vector3(0, 1.4f, 0);
  EXPECT_NEAR(Vector3::Distance(truck.camera->transform().position(), centre), 3.5f, 0.05f);
}

}  // namespace
