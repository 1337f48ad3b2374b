/*
 * Exercises a fixed pool of twenty audio sources: a sound takes one, and a timer on game time
 * gives it back after the clip's length divided by its pitch, plus a short margin. The silent
 * clips have known lengths, so the tests can place their checks just before and just after a
 * return. freeCount and busyCount show where the sources are.
 */
#include "game/core/audio_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::AudioManager;

namespace {

class AudioManagerTest : public testing_support::RuntimeTest {
 protected:
  AudioManager* manager = CreateGameObject("AudioManager")->AddComponent<AudioManager>();
  ClipRef longClip = AudioClip::Silent("long", 10.0f);
  ClipRef second = AudioClip::Silent("second", 1.0f);
};

TEST_F(AudioManagerTest, ThePoolHoldsTwentyNonPositionalSources) {
  const auto sources = manager->gameObject().GetComponents<AudioSource>();
  ASSERT_EQ(sources.size(), 20u);
  for (AudioSource* s : sources) {
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_EQ(s->spatialBlend, 0);
    EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Linear);
    EXPECT_EQ(s->minDistance, 5);
    EXPECT_EQ(s->maxDistance, 50);
  }
  EXPECT_EQ(AudioManager::Instance(), manager);
}

TEST_F(AudioManagerTest, TheTwentyFirstOverlappingSoundIsDroppedWithAWarning) {
  // No frame runs between the calls, so none of these 10 s sounds can end and the pool is exactly
  // used up.
  for (int i = 0; i < 20; ++i) manager->PlayOneShot3D(longClip, {1, 2, 3}, 0.8f, 1.0f);
  EXPECT_FALSE(log().ContainsPart("No available"));
  manager->PlayOneShot3D(longClip, {1, 2, 3}, 0.8f, 1.0f);
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[AudioManager] No available audio source in pool!"));
  EXPECT_EQ(rt().System<AudioSystem>().CountStarted("long"), 20);
}

TEST_F(AudioManagerTest, SourcesComeBackAfterLengthOverPitchAndAreReset) {
  struct Case {
    float pitch;
    double notYet;
    double back;
  };
  // The 1 s clip at pitch 2 lasts 0.5 s and is back by 0.65 s; at pitch 0.5 it lasts 2 s and is
  // back by 2.15 s. Both fit a margin of 0.1 s.
  for (const Case c : {Case{2.0f, 0.55, 0.65}, Case{0.5f, 2.05, 2.15}}) {
    // Each case gets a new runtime and its own manager, because a second manager beside a live one
    // destroys itself.
    RestartAfterCrash();
    auto* m = CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    m->PlayOneShot3D(second, {}, 1.0f, c.pitch);
    EXPECT_EQ(m->freeCount(), 19u);
    RunFor(c.notYet);
    EXPECT_EQ(m->freeCount(), 19u) << c.pitch;
    RunFor(c.back - c.notYet);
    EXPECT_EQ(m->freeCount(), 20u) << c.pitch;
    for (AudioSource* s : m->gameObject().GetComponents<AudioSource>()) EXPECT_EQ(s->pitch, 1.0f);
  }
}

TEST_F(AudioManagerTest, ReturnsWaitOnGameTime) {
  manager->PlayOneShot3D(second, {}, 1.0f, 1.0f);
  // The 1 s sound would be due back well within 120 running frames, but stopped game time holds
  // its timer.
  Time::SetTimeScale(0);
  StepFrames(120);
  EXPECT_EQ(manager->busyCount(), 1u);
}

TEST_F(AudioManagerTest, AZeroPitchDoesNotLoseItsSource) {
  manager->PlayOneShot3D(second, {}, 1.0f, 0.0f);
  RunFor(5.0);
  EXPECT_EQ(manager->busyCount(), 1u);  // 1 s at the smallest pitch: 100 s
  // Frames of 0.25 s keep this long wait cheap; 105 s have passed in all, beyond the 100 s.
  RunFor(100.0, 0.25);
  EXPECT_EQ(manager->freeCount(), 20u);
}

TEST_F(AudioManagerTest, ASourceTakenBackEarlyIsNotReturnedTwiceByItsOldTimer) {
  // Fill the pool with short sounds that finish, so the next sound takes a finished busy source.
  ClipRef blip = AudioClip::Silent("blip", 0.1f);
  for (int i = 0; i < 20; ++i) manager->PlayOneShot3D(blip, {}, 1.0f, 1.0f);
  RunFor(0.15);  // all finished playing; their returns are due at 0.2 s
  EXPECT_EQ(manager->freeCount(), 0u);
  manager->PlayOneShot3D(longClip, {}, 1.0f, 1.0f);  // reuses the first finished source
  RunFor(0.5);
  // 19 came back; the reused one stays busy with the long sound and is not queued.
  EXPECT_EQ(manager->freeCount(), 19u);
  EXPECT_EQ(manager->busyCount(), 1u);
  // The long sound began at 0.15 s and is due just after 10.15 s; the clock now reaches 10.65 s.
  RunFor(10.0);
  EXPECT_EQ(manager->freeCount(), 20u);
  EXPECT_EQ(manager->busyCount(), 0u);
}

TEST_F(AudioManagerTest, ASecondManagerDestroysItselfAndTheFirstKeepsPlaying) {
  Ref<GameObject> dup(CreateGameObject("AudioManager2"));
  dup->AddComponent<AudioManager>();
  Step();
  EXPECT_FALSE(dup);
  EXPECT_EQ(AudioManager::Instance(), manager);
  manager->PlayOneShot3D(second, {}, 1.0f, 1.0f);
  EXPECT_EQ(manager->busyCount(), 1u);
  // A null clip must not take a source, so the busy count stays at the one sound already playing.
  manager->PlayOneShot3D(nullptr, {}, 1.0f, 1.0f);
  EXPECT_EQ(manager->busyCount(), 1u);
}

}  // namespace
