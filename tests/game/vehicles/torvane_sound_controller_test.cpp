// The tyre and engine loops of the wheel-physics car, by its real speed on its real wheels.

#include "game/vehicles/torvane_sound_controller.h"

#include <gtest/gtest.h>

#include "game/vehicles/torvane_rig.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using torvane_testing::BuildCar;
using torvane_testing::CarOptions;
using torvane_testing::CarRig;
using vehicle_testing::Press;
using vehicle_testing::Release;

// Drives the car from the keyboard and compares its tyre and engine loops with the speed read from
// its rigidbody. Each test builds its own car, lets frames pass and then reads the audio sources
// the rig exposes. The expected volume and pitch are worked out from the measured velocity, so the
// checks hold at whatever speed the car has reached.
class TorvaneSoundControllerTest : public testing_support::RuntimeTest {};

TEST_F(TorvaneSoundControllerTest, TheTyresSoundWhileTheCarRollsOnTheGroundByItsSpeed) {
  torvane_testing::BuildGround();
  CarRig rig = BuildCar();
  RunFor(1.0);
  EXPECT_FALSE(rig.tyreAudio->isPlaying()) << "standing";
  EXPECT_NEAR(rig.tyreAudio->volume, 0, 1e-3f);
  EXPECT_NEAR(rig.engineAudio->pitch, 0.8f, 0.01f);

  Press(KeyCode::W);
  RunFor(3.0);
  ASSERT_FALSE(rig.controller->Stationary());
  EXPECT_TRUE(rig.tyreAudio->isPlaying());
  EXPECT_TRUE(rig.sound->AlreadyPlaying());
  const float v = rig.body->velocity().magnitude();
  // At 7.5 m/s this gives a volume of 0.25, a tyre pitch of 0.95 and an engine pitch of 1.1. From
  // 15 m/s on the volume stays at 0.5 while both pitches keep rising.
  EXPECT_NEAR(rig.tyreAudio->volume, std::min(v / 15, 1.0f) * 0.5f, 1e-4f);
  EXPECT_NEAR(rig.tyreAudio->pitch, v / 50 + 0.8f, 1e-4f);
  EXPECT_NEAR(rig.engineAudio->pitch, v / 25 + 0.8f, 1e-4f);
  const float playedFor = rig.tyreAudio->time();
  Step();
  EXPECT_GT(rig.tyreAudio->time(), playedFor) << "started once, not every frame";

  Release(KeyCode::W);
  Press(KeyCode::Space);
  RunFor(4.0);
  ASSERT_TRUE(rig.controller->Stationary());
  EXPECT_FALSE(rig.tyreAudio->isPlaying());
  EXPECT_FALSE(rig.sound->AlreadyPlaying());
}

TEST_F(TorvaneSoundControllerTest, InTheAirTheTyresFallSilent) {
  CarOptions high;
  // High enough that one second of falling, about five metres, leaves the car well above the
  // ground.
  high.position = {0, 30, 0};
  CarRig rig = BuildCar(high);
  Press(KeyCode::W);
  RunFor(1.0);
  ASSERT_TRUE(rig.controller->InAir());
  ASSERT_FALSE(rig.controller->Stationary()) << "the wheels spin freely";
  EXPECT_FALSE(rig.tyreAudio->isPlaying());
}

TEST_F(TorvaneSoundControllerTest, TheEngineSwitchesWithTheCarAndNothingSoundsWhileOff) {
  torvane_testing::BuildGround();
  CarRig rig = BuildCar();
  Step();
  EXPECT_TRUE(rig.engineAudio->isPlaying());
  rig.sound->TurnOffEngineSound();
  EXPECT_FALSE(rig.engineAudio->isPlaying());
  rig.sound->TurnOnEngineSound();
  EXPECT_TRUE(rig.engineAudio->isPlaying());

  rig.sound->useSounds = false;
  rig.sound->TurnOffEngineSound();
  EXPECT_TRUE(rig.engineAudio->isPlaying()) << "switched off, the component does nothing";
  Press(KeyCode::W);
  RunFor(2.0);
  EXPECT_FALSE(rig.tyreAudio->isPlaying());
}

TEST_F(TorvaneSoundControllerTest, MissingReferencesAreReportedAndSkipped) {
  torvane_testing::BuildGround();
  CarRig rig = BuildCar();
  // Taken away before the first frame, so the component has run no update with a full set of
  // references.
  rig.sound->tireAudio.reset();
  Step();
  EXPECT_TRUE(log().Contains(
      "torvaneSoundController is missing some references. Ignore or attach them if you want to have sound controls."));
  Press(KeyCode::W);
  RunFor(1.0);
  // Exactly 1 means untouched: a standing car with all its references would have been set to 0.8.
  EXPECT_EQ(rig.engineAudio->pitch, 1) << "nothing follows the speed";
}

}  // namespace
