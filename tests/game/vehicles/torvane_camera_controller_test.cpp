// The car's camera views: one active at a time, switched round the list.

#include "game/vehicles/torvane_camera_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove::Torvane;

class TorvaneCameraControllerTest : public testing_support::RuntimeTest {
 protected:
  // Builds a rig with the given number of views, which may be zero, and hands the list over while
  // the controller is being created. The fixture keeps the same objects in the same order for
  // Shown. It adds to that list, so call this once per test.
  TorvaneCameraController* Views(int count) {
    BuildScope build;
    GameObject* rig = CreateGameObject("Views");
    std::vector<Ref<GameObject>> list;
    for (int i = 0; i < count; ++i) {
      GameObject* camera = CreateGameObject("View" + std::to_string(i));
      camera->transform().SetParent(&rig->transform(), false);
      cameras.push_back(camera);
      list.emplace_back(camera);
    }
    return rig->AddComponent<TorvaneCameraController>([&](TorvaneCameraController& c) { c.cameras = list; });
  }
  // The one active view's position, or -1 (-2 for more than one).
  int Shown() const {
    int shown = -1;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      // The first active view stores its index. A second one turns the result into -2, and it
      // stays there.
      if (cameras[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    }
    return shown;
  }
  std::vector<GameObject*> cameras;
};

TEST_F(TorvaneCameraControllerTest, TheCloseViewShowsFirstAndTheFirstSwitchMovesOnToTheFarOne) {
  TorvaneCameraController* views = Views(5);
  EXPECT_EQ(Shown(), static_cast<int>(CameraViews::close));
  EXPECT_EQ(views->currentCameraView, CameraViews::close) << "the index says what shows";
  const CameraViews expected[] = {CameraViews::far, CameraViews::locked, CameraViews::wheel, CameraViews::cockpit,
                                  CameraViews::close};
  for (const CameraViews view : expected) {
    views->OnSwitchCamera();
    EXPECT_EQ(views->currentCameraView, view);
    EXPECT_EQ(Shown(), static_cast<int>(view));
  }
}

TEST_F(TorvaneCameraControllerTest, TheCameraButtonSwitchesAndABlankNameDoesNot) {
  TorvaneCameraController* views = Views(3);
  Step();
  vehicle_testing::PressButton("Camera", true);
  Step();
  EXPECT_EQ(Shown(), 2);
  // The button is still held here, and a held button must not switch again.
  Step();
  EXPECT_EQ(Shown(), 2) << "once per press";
  vehicle_testing::PressButton("Camera", false);
  // The release needs a frame of its own, or the next press would not be seen as a new one.
  Step();
  vehicle_testing::PressButton("Camera", true);
  Step();
  // With three views the first press went to 2, so this one wraps round to 0.
  EXPECT_EQ(Shown(), 0) << "round the list of three";
  vehicle_testing::PressButton("Camera", false);
  // A button with exactly this blank name is pressed below, so the controller must reject the name
  // itself.
  views->switchCameraButton = "  ";
  Step();
  vehicle_testing::PressButton("  ", true);
  Step();
  EXPECT_EQ(Shown(), 0);
}

TEST_F(TorvaneCameraControllerTest, WithoutCamerasNothingHappens) {
  TorvaneCameraController* views = Views(0);
  EXPECT_EQ(views->currentCameraView, CameraViews::cockpit);
  // An empty list has no view to move on to, so the switch must return without wrapping round a
  // count of zero.
  views->OnSwitchCamera();
  EXPECT_EQ(views->currentCameraView, CameraViews::cockpit);
}

}  // namespace
