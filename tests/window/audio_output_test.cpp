// The sound as it leaves the game: the mixer playing through SDL's disk audio driver, which
// writes what a sound card would have played to a file, read back channel by channel.

#include "engine/window/audio_output.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/spatial_audio.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

ClipRef Tone() {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "nada";
  clip->frequency = 22050;
  clip->samples.resize(22050);
  for (std::size_t i = 0; i < clip->samples.size(); ++i) {
    clip->samples[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 22050.0f);
  }
  clip->length = 1;
  return clip;
}

struct Loudness {
  double left = 0, right = 0;  // root mean square of each channel
};

class AudioOutputTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    file_ = dataDir() / "keluaran.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    GameObject* ears = CreateGameObject("Telinga");
    ears->transform().SetPosition({0, 1.6f, 0});
    ears->AddComponent<AudioListener>();
  }
  void TearDown() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }

  // A looping tone at `position`, heard for a moment from the listener at the origin, facing +Z.
  Loudness Hear(const Vector3& position, float spatialBlend) {
    GameObject* go = CreateGameObject("Sumber");
    go->transform().SetPosition(position);
    auto* source = go->AddComponent<AudioSource>([&](AudioSource& s) {
      s.clip = Tone();
      s.loop = true;
      s.playOnAwake = false;
      s.spatialBlend = spatialBlend;
      s.rolloffMode = AudioRolloffMode::Linear;
      s.minDistance = 1;
      s.maxDistance = 20;
    });
    Step();
    source->Play();
    {
      AudioOutput output;
      EXPECT_TRUE(output.Open());
      for (int i = 0; i < 20; ++i) {
        output.Update(rt().System<AudioSystem>(), rt().time().realtimeSinceStartup, ActiveListener(rt().scene()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    Destroy(go);
    Step();
    return Measure();
  }

 private:
  Loudness Measure() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> samples;
    float s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    Loudness l;
    std::size_t frames = 0;
    // The first buffers may have been written before the voices were set.
    for (std::size_t i = 4096; i + 1 < samples.size(); i += 2, ++frames) {
      l.left += samples[i] * samples[i];
      l.right += samples[i + 1] * samples[i + 1];
    }
    EXPECT_GT(frames, 2000u) << "the device played for a while";
    if (frames > 0) {
      l.left = std::sqrt(l.left / static_cast<double>(frames));
      l.right = std::sqrt(l.right / static_cast<double>(frames));
    }
    return l;
  }

  std::filesystem::path file_;
};

TEST_F(AudioOutputTest, ASoundOnTheRightIsLouderInTheRightChannelAndOneBeyondItsMaximumDistanceIsSilent) {
  const Loudness right = Hear({6, 1.6f, 0}, 1);
  EXPECT_GT(right.right, 0.05);
  EXPECT_GT(right.right, 2 * right.left) << right.left << " left against " << right.right << " right";

  const Loudness ahead = Hear({0, 1.6f, 6}, 1);
  EXPECT_NEAR(ahead.left, ahead.right, 0.01);
  EXPECT_NEAR(ahead.right, right.right, 0.02) << "as far away, as loud in the near ear";

  const Loudness beyond = Hear({25, 1.6f, 0}, 1);
  EXPECT_LT(beyond.left, 1e-4);
  EXPECT_LT(beyond.right, 1e-4);

  // An interface sound at the same place is heard in full in both ears.
  const Loudness ui = Hear({25, 1.6f, 0}, 0);
  EXPECT_NEAR(ui.left, 0.5 / std::sqrt(2.0), 0.03);
  EXPECT_NEAR(ui.right, ui.left, 0.01);
}

}  // namespace
