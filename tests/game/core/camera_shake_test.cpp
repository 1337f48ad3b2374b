// Camera shake on the frame loop: each preset's length and fade, the envelope, a new shake
// replacing the running one, stopping, the sine pattern, one registered instance, and the
// camera back at rest after a shake whether or not the player's controller moves it.

#include "game/core/camera_shake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/player/starving_dizzy_camera_effect.h"
#include "game/tools/farm_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

// Records where its object stands late in the frame, after the shake moved it.
class LatePositionProbe : public Behaviour {
 public:
  std::vector<Vector3> seen;
  void LateUpdate() override { seen.push_back(transform().localPosition()); }
};

class CameraShakeTest : public testing_support::RuntimeTest {
 protected:
  static constexpr double kFrame = 0.01;
  static constexpr Vector3 kRest{0, 0.7f, 0};

  void SetUp() override {
    camera = CreateGameObject("Main Camera");
    camera->transform().SetLocalPosition(kRest);
    shake = camera->AddComponent<CameraShake>();
    probe = camera->AddComponent<LatePositionProbe>();
    Step(kFrame);
  }

  // Seconds from the call to the end of the shake, on frames of kFrame.
  double Length(void (CameraShake::*play)()) {
    (shake->*play)();
    double t = 0;
    while (shake->IsShaking() && t < 10) {
      Step(kFrame);
      t += kFrame;
    }
    return t;
  }

  GameObject* camera = nullptr;
  CameraShake* shake = nullptr;
  LatePositionProbe* probe = nullptr;
};

TEST_F(CameraShakeTest, EachOperationPlaysItsPresetForItsDurationAndItsFade) {
  struct Case {
    void (CameraShake::*play)();
    const char* name;
    double duration;
    double fade;
  };
  const Case cases[] = {
      {&CameraShake::ShakeAxeHit, "Axe Hit Light", 0.15, 0.32},
      {&CameraShake::ShakeAxeHitMedium, "Axe Hit Medium", 0.25, 0.34},
      {&CameraShake::ShakeAxeHitHeavy, "Axe Hit Heavy", 0.35, 0.36},
      {&CameraShake::ShakeTreeFall, "Tree Fall", 1.2, 0.38},
      {&CameraShake::ShakeTreeImpact, "Tree Impact Ground", 0.8, 0.36},
      {&CameraShake::ShakeLightBump, "Light Bump", 0.15, 0.28},
      {&CameraShake::ShakeHeavyImpact, "Heavy Impact", 1, 0.36},
      {&CameraShake::ShakeExplosion, "Explosion", 1.5, 0.34},
      {&CameraShake::ShakeEarthquake, "Earthquake", 3, 0.38},
  };
  shake->showDebug = true;
  for (const Case& c : cases) {
    EXPECT_NEAR(Length(c.play), c.duration + c.fade, 0.025) << c.name;
    EXPECT_TRUE(log().Contains(std::string("[CameraShake] Playing: ") + c.name));
    EXPECT_EQ(shake->CurrentOffset(), Vector3::zero());
  }
  // A smooth enough preset fades for 0.2 s at the least.
  EXPECT_FLOAT_EQ(CameraShake::FadeTime({"Custom", 1, 1, 1, 0.3f}), 0.2f);
}

TEST_F(CameraShakeTest, TheEnvelopeRisesOverTheFirstTenthAndFallsToNothingAtTheEnd) {
  EXPECT_FLOAT_EQ(CameraShake::Envelope(0), 0);
  EXPECT_FLOAT_EQ(CameraShake::Envelope(0.05f), 0.5f);
  EXPECT_NEAR(CameraShake::Envelope(0.0999999f), 1, 1e-5f);
  EXPECT_FLOAT_EQ(CameraShake::Envelope(0.1f), 1);
  EXPECT_FLOAT_EQ(CameraShake::Envelope(0.55f), 0.75f);
  EXPECT_FLOAT_EQ(CameraShake::Envelope(1), 0);
}

TEST_F(CameraShakeTest, ASecondShakeStartsAgainFromNoOffset) {
  shake->ShakeAxeHit();
  RunFor(0.05, kFrame);
  ASSERT_GT(shake->CurrentOffset().sqrMagnitude(), 0);
  shake->ShakeAxeHit();
  EXPECT_EQ(shake->CurrentOffset(), Vector3::zero()) << "its envelope starts at nothing";
  EXPECT_TRUE(shake->IsShaking());
  EXPECT_NEAR(Length(&CameraShake::ShakeAxeHit), 0.47, 0.025) << "and runs its whole length";
}

TEST_F(CameraShakeTest, StopShakeDuringTheFadeEndsItAtOnce) {
  shake->ShakeAxeHit();
  RunFor(0.25, kFrame);  // in the fade
  ASSERT_TRUE(shake->IsShaking());
  shake->StopShake();
  EXPECT_FALSE(shake->IsShaking());
  EXPECT_EQ(shake->CurrentOffset(), Vector3::zero());
  Step(kFrame);
  EXPECT_EQ(camera->transform().localPosition(), kRest);
}

TEST_F(CameraShakeTest, TheSinePatternRepeatsEverySecondSidewaysAndEveryOneOverPointSevenUpAndDown) {
  shake->SetShakeType(CameraShake::ShakeType::Sine);
  for (const float t : {0.13f, 0.4f, 0.77f}) {
    const Vector3 now = shake->PatternOffset(0, 1, 1, t);
    EXPECT_NEAR(shake->PatternOffset(0, 1, 1, t + 1).x, now.x, 1e-4f);
    EXPECT_NEAR(shake->PatternOffset(0, 1, 1, t + 1 / 0.7f).y, now.y, 1e-4f);
    EXPECT_EQ(now.z, 0) << "never along the view";
  }
  EXPECT_GT(std::fabs(shake->PatternOffset(0, 1, 1, 0.5f).y - shake->PatternOffset(0, 1, 1, 1.5f).y), 0.1f);
}

TEST_F(CameraShakeTest, ThePerlinPatternStaysWithinTheMagnitudeAndNeverAlongTheView) {
  for (float t = 0; t < 3; t += 0.07f) {
    const Vector3 v = shake->PatternOffset(417.3f, 2, 0.04f, t);
    EXPECT_LE(std::fabs(v.x), 0.04f + 1e-6f);
    EXPECT_LE(std::fabs(v.y), 0.04f + 1e-6f);
    EXPECT_EQ(v.z, 0);
  }
}

TEST_F(CameraShakeTest, OneShakeIsRegisteredAndASecondOneRemovesOnlyItself) {
  GameObject* other = CreateGameObject("Camera 2");
  auto* second = other->AddComponent<CameraShake>();
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[CameraShake] Multiple instances detected! Destroying duplicate."));
  const Ref<CameraShake> secondRef(second);
  Step(kFrame);
  EXPECT_FALSE(secondRef);
  EXPECT_NE(GameObject::Find("Camera 2"), nullptr) << "its object stays";
  EXPECT_EQ(CameraShake::Instance(), shake);
  Destroy(shake);
  Step(kFrame);
  EXPECT_EQ(CameraShake::Instance(), nullptr);
}

// Nothing sets the camera's position here, as while the player is held still: the offsets of a
// shake used to pile up and leave the camera displaced.
TEST_F(CameraShakeTest, TheCameraShowsTheShakeLateInEachFrameAndIsBackAtRestAfterEveryFrame) {
  shake->ShakeTreeFall();
  probe->seen.clear();
  float largest = 0;
  while (shake->IsShaking()) {
    Step(kFrame);
    largest = std::max(largest, (probe->seen.back() - kRest).magnitude());
    EXPECT_EQ(camera->transform().localPosition(), kRest);
  }
  EXPECT_GT(largest, 0.01f) << "the view did shake";
  EXPECT_LT(largest, 0.06f * std::sqrt(2.0f) + 1e-4f);
  Step(kFrame);
  EXPECT_EQ(probe->seen.back(), kRest);
}

}  // namespace

namespace farm_testing {

// The player held still (watering, the well, a dialog): the controller stops placing the camera,
// and the camera must still end where it rests. While the player walks, the controller places it
// every frame and the shake adds to that.
class CameraShakeOnTheFarmTest : public FarmTest {};

TEST_F(CameraShakeOnTheFarmTest, ThePlayersCameraReturnsToRestAfterShakesWhileThePlayerIsHeldStill) {
  StartFarm();
  Transform& camera = Eye();
  CameraShake* shake = CameraShake::Instance();
  ASSERT_NE(shake, nullptr);
  ASSERT_EQ(&shake->transform(), &camera);
  const int owner = 0;
  Player().SetControlEnabled(false, &owner);
  Step();
  const Vector3 rest = camera.localPosition();
  for (int i = 0; i < 3; ++i) {
    shake->ShakeTreeFall();
    RunFor(0.7);
    shake->ShakeAxeHit();
    RunFor(1);
    EXPECT_EQ(camera.localPosition(), rest);
  }
  // With the starving dizziness swaying the camera as well.
  auto* dizzy = Player().GetComponent<StarvingDizzyCameraEffect>();
  dizzy->OnStartKelaparan();
  for (int i = 0; i < 3; ++i) {
    shake->ShakeTreeFall();
    RunFor(1.7);
  }
  dizzy->OnStopKelaparan();
  RunFor(3);
  EXPECT_LT((camera.localPosition() - rest).magnitude(), 1e-5f);

  Player().SetControlEnabled(true, &owner);
  Input().QueueKey(KeyCode::W, true);
  shake->ShakeEarthquake();
  RunFor(3.5);
  Input().QueueKey(KeyCode::W, false);
  RunFor(1);
  EXPECT_LT((camera.localPosition() - rest).magnitude(), 0.03f) << "only the head bob's idle sway";
}

}  // namespace farm_testing
