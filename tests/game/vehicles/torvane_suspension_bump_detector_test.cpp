// The knock of a hard landing, on real wheels. With neither spring nor damper a wheel carries
// exactly its share of the body's weight wherever it stands in its travel: a 4800 kg body under
// a gravity of 10 m/s² puts exactly 12000 N on each of its four wheels.

#include "game/vehicles/torvane_suspension_bump_detector.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/content/sounds.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::Torvane::TorvaneSuspensionBumpDetector;

// Puts a body on four wheel colliders and counts how often the detector on the first wheel starts
// its knock. Build sets the weight, the springs and the threshold, KnocksOver steps frames of a
// chosen length and watches the audio source, and Load reads the force on that same wheel. Build
// has to come first, since the other two use the pointers it fills. Frame length matters as much
// as force here, because the cooldown is measured by how far apart the frames lie.
class TorvaneSuspensionBumpDetectorTest : public testing_support::RuntimeTest {
 protected:
  // A body of `mass` on its wheels; the detector sits on the first.
  void Build(float mass, bool springs, float threshold) {
    BuildScope build;
    Physics::SetGravity({0, -10, 0});
    CreateGameObject("Ground")->AddComponent<GroundCollider>();
    GameObject* car = CreateGameObject("Car");
    car->transform().SetPosition({0, 0.5f, 0});
    car->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {1.8f, 0.4f, 4}; });
    body = car->AddComponent<Rigidbody>([&](Rigidbody& rb) { rb.SetMass(mass); });
    // Placed evenly around the body's centre, so that the four wheels share the weight equally.
    const Vector3 mounts[] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
    for (std::size_t i = 0; i < 4; ++i) {
      GameObject* w = CreateGameObject("Wheel" + std::to_string(i));
      w->transform().SetParent(&car->transform(), false);
      w->transform().SetLocalPosition(mounts[i]);
      wheels[i] = w->AddComponent<WheelCollider>([&](WheelCollider& c) {
        c.radius = 0.35f;
        c.suspensionDistance = 0.3f;
        if (!springs) c.suspensionSpring = {0, 0, 0.5f};
      });
    }
    // It does not play on awake, so a sound heard in a test was started by the detector.
    knock = wheels[0]->gameObject().AddComponent<AudioSource>([](AudioSource& s) {
      s.clip = palmgrove::Sounds::Get("bump");
      s.playOnAwake = false;
    });
    detector = wheels[0]->gameObject().AddComponent<TorvaneSuspensionBumpDetector>(
        [&](TorvaneSuspensionBumpDetector& d) { d.bumpForceThreshold = threshold; });
  }
  float Load() const {
    // A wheel off the ground gives -1, which cannot be mistaken for a load.
    WheelHit hit;
    return wheels[0]->GetGroundHit(hit) ? hit.force : -1;
  }
  // Counts the knocks over frames of `seconds`.
  int KnocksOver(int frames, double seconds) {
    int knocks = 0;
    for (int i = 0; i < frames; ++i) {
      const float before = knock->time();
      const bool wasPlaying = knock->isPlaying();
      Step(seconds);
      // A knock counts when the source has gone from silent to playing, or when its time has
      // jumped back because it was started again.
      if (knock->isPlaying() && (!wasPlaying || knock->time() < before)) ++knocks;
      // Silenced after each frame, so a long clip from one knock is not still playing when the
      // next frame is judged.
      knock->Stop();
    }
    return knocks;
  }

  Rigidbody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};
  AudioSource* knock = nullptr;
  TorvaneSuspensionBumpDetector* detector = nullptr;
};

TEST_F(TorvaneSuspensionBumpDetectorTest, ALoadOfExactlyTheThresholdPlaysNothing) {
  // Load and threshold are both 12000 N, so the detector has to ask for more than the threshold,
  // not for as much.
  Build(4800, false, 12000);
  EXPECT_EQ(KnocksOver(30, 0.05), 0);
  // Without this check a wheel hanging in the air would pass as well, since it too makes no sound.
  EXPECT_EQ(Load(), 12000.0f) << "still standing on it";
}

TEST_F(TorvaneSuspensionBumpDetectorTest, HitsCloserThanTheCooldownPlayOneKnock) {
  // One newton under the standing load, so every frame on the ground is a hard one and the
  // cooldown alone limits the knocks.
  Build(4800, false, 11999);
  EXPECT_EQ(KnocksOver(2, 0.05), 1) << "two hard frames 0.05 s apart";
  EXPECT_EQ(Load(), 12000.0f);
  // This frame ends 0.12 s after the first of the two before it, so the knock held back at 0.05 s
  // may sound again.
  EXPECT_EQ(KnocksOver(1, 0.07), 1) << "past the cooldown, again";
}

TEST_F(TorvaneSuspensionBumpDetectorTest, ALandingKnocksOnceAndRestingDoesNot) {
  // At rest each wheel carries 1200 * 10 / 4 = 3000 N, a quarter of the threshold, so only the
  // impact can reach it.
  Build(1200, true, 12000);
  body->transform().SetPosition({0, 2.5f, 0});
  int knocks = 0;
  // The two metres take about 0.63 s to fall, so these 1.5 s cover the landing and the time the
  // springs need to settle.
  for (int i = 0; i < 90; ++i) knocks += KnocksOver(1, 1.0 / 60.0);
  EXPECT_GE(knocks, 1) << "the landing from two metres";
  EXPECT_LE(knocks, 3) << "at most one per cooldown while the springs take it";
  EXPECT_EQ(KnocksOver(60, 1.0 / 60.0), 0) << "standing";
  EXPECT_NEAR(Load(), 3000, 100) << "the springs carry a quarter of the weight";
}

}  // namespace
