// Labels turned toward the main camera: which way, how often, how far, and with axes kept.

#include "game/core/billboard_ui.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::BillboardUI;

class BillboardUITest : public testing_support::RuntimeTest {
 protected:
  // No label is handed this camera, so each one has to find it by itself.
  void MakeCamera(const Vector3& at) {
    BuildScope build;
    camera_ = CreateGameObject("Main Camera");
    camera_->SetTag("MainCamera");
    camera_->transform().SetPosition(at);
    camera_->AddComponent<Camera>();
  }
  // A new label is unrotated and faces +Z, so a camera on the X axis starts 90 degrees off its
  // forward axis.
  BillboardUI& MakeLabel(const Vector3& at = {}) {
    BuildScope build;
    GameObject* label = CreateGameObject("Label");
    label->transform().SetPosition(at);
    return *label->AddComponent<BillboardUI>();
  }
  // How far the label's forward axis is from pointing at the camera, in degrees.
  float OffCamera(const BillboardUI& label) const {
    return Vector3::Angle(label.transform().forward(), camera_->transform().position() - label.transform().position());
  }
  // Null until MakeCamera runs. OffCamera reads it without a check, so a test must make the camera
  // before it measures.
  GameObject* camera_ = nullptr;
};

TEST_F(BillboardUITest, FacesTheCameraOrAwayFromIt) {
  MakeCamera({10, 2, 0});
  BillboardUI& label = MakeLabel();
  Step();
  EXPECT_LT(OffCamera(label), 0.1f);
  label.mode = BillboardUI::BillboardMode::LookAwayFromCamera;
  Step();
  EXPECT_NEAR(OffCamera(label), 180, 0.1f);
}

TEST_F(BillboardUITest, TurnsOnlyOnEveryNthFrame) {
  MakeCamera({0, 0, 10});
  BillboardUI& label = MakeLabel();
  label.updateInterval = 3;
  Step();  // frames seen: 1
  Step();  // 2
  for (int frame = 3; frame <= 9; ++frame) {
    // The camera moves before every frame, so a label that skipped its turn is visibly behind. At
    // frame 4 it still faces x = 3, about 16.7 degrees, while the camera at x = 4 stands at 21.8.
    camera_->transform().SetPosition({static_cast<float>(frame), 0, 10});
    Step();
    if (frame % 3 == 0) {
      EXPECT_LT(OffCamera(label), 0.1f) << frame;
    } else {
      EXPECT_GT(OffCamera(label), 1) << frame;
    }
  }
}

TEST_F(BillboardUITest, KeepsStillBeyondItsDistanceAndAtTheCamerasOwnPlace) {
  // At 60 units the camera is beyond the default maxUpdateDistance, so the label must not turn at
  // all.
  MakeCamera({60, 0, 0});
  BillboardUI& label = MakeLabel();
  StepFrames(3);
  EXPECT_NEAR(OffCamera(label), 90, 0.1f);  // still facing +Z
  label.maxUpdateDistance = 0;  // no limit
  Step();
  EXPECT_LT(OffCamera(label), 0.1f);

  BillboardUI& onCamera = MakeLabel({60, 0, 0});
  // With label and camera in one place there is no direction to turn to, so the heading it had
  // must survive.
  onCamera.transform().SetEulerAngles({0, 33, 0});
  StepFrames(3);
  EXPECT_NEAR(onCamera.transform().eulerAngles().y, 33, 1e-3f);
}

TEST_F(BillboardUITest, LockedAxesKeepTheirAngle) {
  // The camera stands 45 degrees above the label's forward axis. Without the lock the label would
  // pitch up to it; with X locked it stays level.
  MakeCamera({0, 10, 10});
  BillboardUI& label = MakeLabel();
  label.lockX = true;
  Step();
  EXPECT_NEAR(label.transform().forward().y, 0, 1e-4f);  // no pitch toward the raised camera
  EXPECT_NEAR(label.transform().forward().z, 1, 1e-4f);
}

TEST_F(BillboardUITest, SmoothTurningGetsThereOverTime) {
  MakeCamera({10, 0, 0});
  BillboardUI& label = MakeLabel();
  label.smoothRotation = true;
  Step();
  // The turn starts 90 degrees off. One frame must make some progress without arriving, and two
  // more seconds must finish it.
  const float afterOne = OffCamera(label);
  EXPECT_GT(afterOne, 1);
  EXPECT_LT(afterOne, 90);
  RunFor(2);
  EXPECT_LT(OffCamera(label), 0.5f);
}

TEST_F(BillboardUITest, WithoutACameraItWarnsEveryFrameItTriesAndFindsOneLater) {
  BillboardUI& label = MakeLabel();
  StepFrames(3);
  EXPECT_EQ(log().Count("[BillboardUI] Main Camera tidak ditemukan!"), 3);
  MakeCamera({-10, 0, 0});
  Step();
  EXPECT_LT(OffCamera(label), 0.1f);
  // The count stays at three, so the warning stops as soon as a camera is found.
  EXPECT_EQ(log().Count("[BillboardUI] Main Camera tidak ditemukan!"), 3);
  // A camera handed over is used from then on; none is ignored.
  label.UpdateCameraReference(nullptr);
  Step();
  EXPECT_LT(OffCamera(label), 0.1f);
}

}  // namespace
