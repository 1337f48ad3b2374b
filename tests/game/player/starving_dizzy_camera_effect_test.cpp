/*
 * Checks the camera sway shown while the player starves: how it blends in and out, how it shares
 * the camera with the controller, and what starts or stops it. The effect listens to the starving
 * events of the player's stats, so a test shortens the meter's emptying time, runs the clock past
 * it and reads the blend and the camera's local pose. Where leftover offsets matter, the
 * controller is switched off first, because it rewrites the pose each frame and would hide them.
 */
#include "game/player/starving_dizzy_camera_effect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/player/player_rig.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::FirstPersonController;
using palmgrove::StarvingDizzyCameraEffect;
using player_testing::BuildPlayerRig;
using player_testing::PlayerRig;
using player_testing::RigOptions;

namespace {

const Vector3 kRest{0, 0.7f, 0};  // the camera's rest position

class StarvingDizzyCameraEffectTest : public testing_support::RuntimeTest {
 protected:
  // The player with the sway; its meter empties after `secondsToStarve` of play.
  void Build(float secondsToStarve, const RigOptions& options = {}) {
    r = BuildPlayerRig(options);
    // Set after the rig is built but before any frame runs, so the meter drains at this rate from
    // the start.
    r.stats->timeToEmptyHungerThirst = secondsToStarve;
    effect = r.player->AddComponent<StarvingDizzyCameraEffect>();
  }

  Transform& cam() { return r.camera->transform(); }
  // Measured from identity, so it shows the sway alone only while the player looks straight ahead.
  // Tests that compare poses use a recorded rotation instead.
  float Turned() { return Quaternion::Angle(cam().localRotation(), Quaternion::identity()); }

  PlayerRig r;
  StarvingDizzyCameraEffect* effect = nullptr;
};

TEST_F(StarvingDizzyCameraEffectTest, TheSwayBlendsInOverAnEighthOfASecondOnceStarvingStarts) {
  Build(1.0f);
  RunFor(0.9);
  EXPECT_FALSE(effect->IsActive());
  EXPECT_EQ(effect->Blend(), 0.0f);
  // Now at 1.05 s, about 0.05 s into starving, so the blend is near 0.05 / 0.125 = 0.4. The next
  // 0.125 s completes it.
  RunFor(0.15);
  ASSERT_TRUE(r.stats->IsKelaparan());
  EXPECT_TRUE(effect->IsActive());
  EXPECT_GT(effect->Blend(), 0.0f);
  EXPECT_LT(effect->Blend(), 1.0f);
  RunFor(0.125);
  EXPECT_FLOAT_EQ(effect->Blend(), 1.0f);
}

TEST_F(StarvingDizzyCameraEffectTest, TheSwayShowsInFullWhileTheControllerPlacesTheCameraEveryFrame) {
  Build(0.5f);
  RunFor(1.0);
  ASSERT_FLOAT_EQ(effect->Blend(), 1.0f);
  // The controller rewrites the camera's pose every frame; the sway must ride on top of it,
  // not shrink to the change between two frames.
  float widest = 0;
  float mostTurned = 0;
  // The sway swings back and forth, so a single frame could catch it near the middle. The peak
  // over many frames is compared instead.
  for (int i = 0; i < 240; ++i) {
    Step();
    widest = std::max(widest, std::fabs(cam().localPosition().x - kRest.x));
    mostTurned = std::max(mostTurned, Turned());
  }
  EXPECT_GT(widest, 0.06f);  // up to 0.08 m
  EXPECT_LE(widest, 0.081f);
  EXPECT_GT(mostTurned, 4.0f);  // roll up to 6°, pitch 3°, yaw 2.5°
}

TEST_F(StarvingDizzyCameraEffectTest, EatingFadesTheSwayOutAndLeavesTheCameraExactlyWhereItWas) {
  Build(0.5f);
  Step();
  r.controller->SetControlEnabled(false, this);  // only the sway moves the camera from now on
  // Recorded after one frame, before starving begins, so it is the pose without any sway.
  const Vector3 pose = cam().localPosition();
  const Quaternion turn = cam().localRotation();
  RunFor(1.0);
  // Makes sure the sway had moved the camera; otherwise the return to the old pose would prove
  // nothing.
  ASSERT_GT((cam().localPosition() - pose).magnitude(), 1e-3f);
  r.stats->RevivePlayer();
  EXPECT_FALSE(effect->IsActive());
  RunFor(0.2);
  EXPECT_EQ(effect->Blend(), 0.0f);
  EXPECT_NEAR((cam().localPosition() - pose).magnitude(), 0.0f, 1e-5f);
  EXPECT_NEAR(Quaternion::Angle(cam().localRotation(), turn), 0.0f, 0.01f);
}

TEST_F(StarvingDizzyCameraEffectTest, DisablingTakesTheOffsetsOffAtOnceAndStopsListening) {
  Build(0.5f);
  Step();
  r.controller->SetControlEnabled(false, this);
  const Vector3 pose = cam().localPosition();
  const Quaternion turn = cam().localRotation();
  RunFor(1.0);
  ASSERT_FLOAT_EQ(effect->Blend(), 1.0f);
  effect->SetEnabled(false);
  // No frame runs after disabling, so the offsets have to come off inside that call.
  EXPECT_EQ(effect->Blend(), 0.0f);
  EXPECT_NEAR((cam().localPosition() - pose).magnitude(), 0.0f, 1e-5f);
  EXPECT_NEAR(Quaternion::Angle(cam().localRotation(), turn), 0.0f, 0.01f);

  r.stats->RevivePlayer();
  EXPECT_TRUE(effect->IsActive()) << "no longer listening";
  RunFor(0.2);
  EXPECT_NEAR((cam().localPosition() - pose).magnitude(), 0.0f, 1e-5f);
  // Enabled again, it takes the state as it is.
  effect->SetEnabled(true);
  EXPECT_FALSE(effect->IsActive());
}

TEST_F(StarvingDizzyCameraEffectTest, AGameLoadedStarvingDoesNotSwayUntilTheNextStart) {
  Build(600.0f);
  Step();
  r.stats->LoadFromSave(100, 0);
  RunFor(1.0);
  EXPECT_TRUE(r.stats->IsKelaparan());
  EXPECT_FALSE(effect->IsActive());
  EXPECT_EQ(effect->Blend(), 0.0f);
  // Eating ends the silent starving state. At 100/600 points a second, 0.01 lasts about 0.06 s, so
  // the meter empties well within the half second and this time the start event fires.
  r.stats->Eat(0.01f);
  RunFor(0.5);  // the meter runs dry again
  EXPECT_TRUE(effect->IsActive());
}

TEST_F(StarvingDizzyCameraEffectTest, WithoutACameraNothingHappens) {
  RigOptions options;
  options.withCamera = false;
  Build(0.5f, options);
  RunFor(1.0);
  // The effect still follows the starving state, but without a camera to move the blend stays at
  // zero.
  EXPECT_TRUE(effect->IsActive());
  EXPECT_EQ(effect->Blend(), 0.0f);
}

}  // namespace
