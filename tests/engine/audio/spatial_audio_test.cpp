/*
 * Checks positioned sound in three stages: the gain for a distance, the gain of each ear for a
 * source and a listener pose, and the choice of that pose from the scene. The distance gain sets
 * the level of the nearer ear, and the source's blend then mixes the positioned result with full
 * volume. An empty pose is a valid input and means full volume.
 */
#include "engine/audio/spatial_audio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_runtime.h"

using namespace engine;

namespace {

// Linear falls from 1 at 2 m to 0 at 12 m, so 7 m gives (12 - 7) / 10 = 0.5. Logarithmic is the
// minimum over the distance, 2 / 4 = 0.5 at 4 m, and stays at 2 / 12 past the maximum.
TEST(SpatialAudioTest, DistanceAttenuatesByTheRolloffBetweenTheMinimumAndMaximumDistances) {
  struct Case {
    AudioRolloffMode mode;
    float distance;
    float gain;
  };
  // Minimum 2 m, maximum 12 m.
  for (const Case c : {Case{AudioRolloffMode::Linear, 0, 1}, Case{AudioRolloffMode::Linear, 2, 1},
                       Case{AudioRolloffMode::Linear, 7, 0.5f}, Case{AudioRolloffMode::Linear, 11.5f, 0.05f},
                       Case{AudioRolloffMode::Linear, 12, 0}, Case{AudioRolloffMode::Linear, 500, 0},
                       Case{AudioRolloffMode::Logarithmic, 1, 1}, Case{AudioRolloffMode::Logarithmic, 4, 0.5f},
                       Case{AudioRolloffMode::Logarithmic, 12, 2.0f / 12}, Case{AudioRolloffMode::Logarithmic, 60, 2.0f / 12}}) {
    EXPECT_NEAR(DistanceGain(c.mode, 2, 12, c.distance), c.gain, 1e-5f) << static_cast<int>(c.mode) << " at " << c.distance;
  }
  EXPECT_EQ(DistanceGain(AudioRolloffMode::Linear, 2, 12, std::nanf("")), 1) << "a broken position stays audible";
  EXPECT_EQ(DistanceGain(AudioRolloffMode::Linear, 5, 1, 3), 1) << "a maximum below the minimum acts as the minimum";
  // With both limits at 5 m the ramp has no width: the gain drops from 1 straight to 0.
  EXPECT_EQ(DistanceGain(AudioRolloffMode::Linear, 5, 1, 6), 0);
}

class SpatialGainTest : public testing_support::RuntimeTest {
 protected:
  // The linear ramp runs over 20 m, from 1 m to 21 m, which puts its middle at 11 m.
  AudioSource& Source(float blend) {
    auto* s = CreateGameObject("sumber")->AddComponent<AudioSource>([&](AudioSource& a) {
      a.playOnAwake = false;
      a.spatialBlend = blend;
      a.rolloffMode = AudioRolloffMode::Linear;
      a.minDistance = 1;
      a.maxDistance = 21;
    });
    return *s;
  }
};

TEST_F(SpatialGainTest, ASoundOnTheListenersRightIsLouderOnTheRightAndTurningTheHeadSwapsTheEars) {
  AudioSource& s = Source(1);
  const ListenerPose ahead{{0, 1, 0}, Quaternion::identity()};
  const StereoGain right = SpatialGain(s, {11, 1, 0}, ahead);  // 11 m to the right: half the gain
  EXPECT_NEAR(right.right, 0.5f, 1e-5f);
  // The far ear keeps a fifth of the near ear's gain, not silence.
  EXPECT_NEAR(right.left, 0.1f, 1e-5f);
  const StereoGain front = SpatialGain(s, {0, 1, 11}, ahead);
  EXPECT_NEAR(front.left, 0.5f, 1e-5f);
  EXPECT_NEAR(front.right, 0.5f, 1e-5f);
  // Turned round to face -Z, the same sound is on the left.
  const StereoGain turned = SpatialGain(s, {11, 1, 0}, ListenerPose{{0, 1, 0}, Quaternion::Euler(0, 180, 0)});
  EXPECT_NEAR(turned.left, 0.5f, 1e-5f);
  EXPECT_NEAR(turned.right, 0.1f, 1e-5f);
  // 30 m is past the 21 m maximum, so direction no longer matters.
  const StereoGain far = SpatialGain(s, {30, 1, 0}, ahead);
  EXPECT_EQ(far.left, 0);
  EXPECT_EQ(far.right, 0);
}

TEST_F(SpatialGainTest, InterfaceSoundsAndSoundsWithoutAListenerAreHeardFullyInBothEars) {
  const ListenerPose ahead{{0, 1, 0}, Quaternion::identity()};
  // A blend below 0 acts as 0; a fully positioned sound would be silent at 30 m.
  for (const float blend : {0.0f, -1.0f}) {
    const StereoGain g = SpatialGain(Source(blend), {30, 1, 0}, ahead);
    EXPECT_EQ(g.left, 1);
    EXPECT_EQ(g.right, 1);
  }
  const StereoGain alone = SpatialGain(Source(1), {30, 1, 0}, std::nullopt);
  EXPECT_EQ(alone.left, 1);
  EXPECT_EQ(alone.right, 1);
  // Half positioned: halfway between the two.
  const StereoGain half = SpatialGain(Source(0.5f), {30, 1, 0}, ahead);
  // The positioned part is 0 at 30 m and the other part 1, so a blend of 0.5 gives 0.5.
  EXPECT_NEAR(half.left, 0.5f, 1e-5f);
  EXPECT_NEAR(half.right, 0.5f, 1e-5f);
}

TEST_F(SpatialGainTest, TheActiveListenerIsTheEnabledOneOnAnActiveObject) {
  EXPECT_FALSE(ActiveListener(rt().scene()).has_value());
  GameObject* player = CreateGameObject("KameraPemain");
  player->transform().SetPosition({1, 2, 3});
  auto* ears = player->AddComponent<AudioListener>();
  GameObject* truck = CreateGameObject("KameraTruk");
  truck->transform().SetPosition({9, 2, 9});
  auto* truckEars = truck->AddComponent<AudioListener>();
  truckEars->SetEnabled(false);
  ASSERT_TRUE(ActiveListener(rt().scene()).has_value());
  EXPECT_EQ(ActiveListener(rt().scene())->position, Vector3(1, 2, 3));
  // Getting into the truck: the player's listener off, the truck's on.
  ears->SetEnabled(false);
  truckEars->SetEnabled(true);
  EXPECT_EQ(ActiveListener(rt().scene())->position, Vector3(9, 2, 9));
  // The truck's listener is still enabled, but its object is not active.
  truck->SetActive(false);
  EXPECT_FALSE(ActiveListener(rt().scene()).has_value());
}

}  // namespace
