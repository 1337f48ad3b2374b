// The optional follow camera: its starting pitch, its orbit by the look axes and its two places.

#include "game/vehicles/car_camera_controller.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "game/content/controls.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::CarCameraController;

class CarCameraControllerTest : public testing_support::RuntimeTest {
 protected:
  // The pose and the target are both set before the caller steps a frame, because the controller
  // takes its starting pitch and yaw from the object's rotation. The key table is installed first
  // so that the C key and the look axes reach the controller.
  CarCameraController* MakeCamera(const Vector3& euler, Transform* target) {
    palmgrove::InstallPcKeyTable();
    BuildScope build;
    GameObject* go = CreateGameObject("CarCamera");
    go->transform().SetPosition({0, 3, -6});
    go->transform().SetEulerAngles(euler);
    go->AddComponent<Camera>();
    return go->AddComponent<CarCameraController>([&](CarCameraController& c) { c.target = target; });
  }
  Transform* MakeTarget(const Vector3& at = {}) {
    BuildScope build;
    GameObject* go = CreateGameObject("Target");
    go->transform().SetPosition(at);
    return &go->transform();
  }
};

TEST_F(CarCameraControllerTest, TheStartingTiltIsReadAsASignedPitchBeforeTheLimits) {
  // A camera tilted up reads an Euler x near 360: it keeps looking up, not down.
  struct Case {
    float eulerX;
    float pitch;
  };
  // The pitch limits are -10 and 60. 340 means -20 and is held at -10, 355 means -5 and passes
  // unchanged, and 80 is cut to 60. Clamping the raw 350 would give 60 and turn the view downward.
  const Case cases[] = {{350, -10}, {340, -10}, {355, -5}, {30, 30}, {80, 60}, {0, 0}};
  Transform* target = MakeTarget();
  for (const Case& c : cases) {
    CarCameraController* camera = MakeCamera({c.eulerX, 45, 0}, target);
    StepFrames(2);
    EXPECT_NEAR(camera->Pitch(), c.pitch, 1e-3f) << "Euler x " << c.eulerX;
    EXPECT_NEAR(camera->Yaw(), 45, 1e-3f);
    Destroy(&camera->gameObject());
    Step();
  }
}

TEST_F(CarCameraControllerTest, TheCameraSettlesBehindAndAboveItsTargetAndLooksAtIt) {
  Transform* target = MakeTarget({4, 0, 10});
  CarCameraController* camera = MakeCamera({20, 0, 0}, target);
  RunFor(3);
  const Vector3 orbitCentre = target->position() + Vector3(0, 2, 0);
  // The camera sits 6 m behind a point 2 m above the target, tilted by its starting pitch. For the
  // target at (4, 0, 10) that is about (4, 4.05, 4.36).
  const Vector3 expected = orbitCentre + Quaternion::Euler(20, 0, 0) * Vector3(0, 0, -6);
  EXPECT_NEAR(Vector3::Distance(camera->transform().position(), expected), 0, 0.02f);
  const Vector3 toCentre = (orbitCentre - camera->transform().position()).normalized();
  EXPECT_GT(Vector3::Dot(camera->transform().forward(), toCentre), 0.999f);

  // It follows a moving target.
  target->SetPosition({4, 0, 30});
  RunFor(3);
  EXPECT_NEAR(camera->transform().position().z, expected.z + 20, 0.05f);
}

TEST_F(CarCameraControllerTest, TheAxesOrbitPastTheDeadZoneAndTheButtonSwitchesPlaces) {
  Transform* target = MakeTarget();
  CarCameraController* camera = MakeCamera({20, 0, 0}, target);
  Step();
  vehicle_testing::SetAxis("X", 0.04f);  // inside the dead zone
  RunFor(1);
  EXPECT_NEAR(camera->Yaw(), 0, 1e-3f);
  vehicle_testing::SetAxis("X", 0.5f);
  RunFor(1);
  // Half deflection for one second turns 60 degrees, so full deflection turns 120 degrees a
  // second. The tolerance leaves room for a frame more or less.
  EXPECT_NEAR(camera->Yaw(), 60, 1.5f);
  vehicle_testing::SetAxis("X", 0);
  vehicle_testing::SetAxis("Y", -1);
  RunFor(1);
  // A negative Y raises the pitch from 20 until the upper limit stops it, which is why the
  // comparison can be exact.
  EXPECT_FLOAT_EQ(camera->Pitch(), 60);
  vehicle_testing::SetAxis("Y", 0);

  vehicle_testing::Press(KeyCode::C);
  Step();
  vehicle_testing::Release(KeyCode::C);
  EXPECT_TRUE(camera->UsingAltCamera());
  RunFor(3);
  const Vector3 centre = target->position() + Vector3(0, 1.4f, 0);
  // The second place orbits 3.5 m from a point 1.4 m up. Only the distance is checked, so the yaw
  // and pitch left by the steps above don't matter.
  EXPECT_NEAR(Vector3::Distance(camera->transform().position(), centre), 3.5f, 0.02f);

  camera->cameraSwitchButton = "  ";
  vehicle_testing::Press(KeyCode::C);
  Step();
  vehicle_testing::Release(KeyCode::C);
  EXPECT_TRUE(camera->UsingAltCamera()) << "a blank button name switches nothing";
}

TEST_F(CarCameraControllerTest, WithoutATargetTheCameraStaysPut) {
  CarCameraController* camera = MakeCamera({20, 0, 0}, nullptr);
  RunFor(1);
  EXPECT_NEAR(Vector3::Distance(camera->transform().position(), {0, 3, -6}), 0, 1e-5f);
  Transform* target = MakeTarget({0, 0, 5});
  camera->SetTarget(target);
  RunFor(2);
  // Given a target late, the camera leaves z = -6 and heads for about 5 - 5.64 = -0.64.
  EXPECT_GT(camera->transform().position().z, -2);
}

}  // namespace
