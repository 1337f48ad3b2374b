/*
 * Checks how a source's playing state follows real time, pitch, looping and its enabled flag, with
 * silent clips whose length is all that matters.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

class AudioSourceTest : public testing_support::RuntimeTest {
 protected:
  // Set in the initializer, ahead of Awake, so only the test starts sounds.
  AudioSource* source = CreateGameObject("s")->AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthOverItsPitchOnRealTime) {
  source->clip = AudioClip::Silent("beep", 1.0f);
  source->pitch = 2.0f;
  source->Play();
  Time::SetTimeScale(0);  // sound does not follow the game's time scale
  // A 1 s clip at pitch 2 lasts 0.5 s, or 30 frames of 1/60 s: 29 frames fall short and 31 pass
  // it.
  StepFrames(29);
  EXPECT_TRUE(source->isPlaying());
  StepFrames(2);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsCountAsPlayingAndLoopsWrap) {
  source->PlayOneShot(AudioClip::Silent("hit", 0.5f), 0.3f);
  EXPECT_TRUE(source->isPlaying());
  RunFor(0.55);
  EXPECT_FALSE(source->isPlaying());
  source->clip = AudioClip::Silent("loop", 0.25f);
  source->loop = true;
  source->Play();
  // Four lengths of the 0.25 s clip.
  RunFor(1.0);
  EXPECT_TRUE(source->isPlaying());
  auto& audio = rt().System<AudioSystem>();
  EXPECT_EQ(audio.CountStarted("hit"), 1);
  EXPECT_FLOAT_EQ(audio.history().front().volume, 0.3f);
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNotPlay) {
  source->clip = AudioClip::Silent("beep", 1.0f);
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
