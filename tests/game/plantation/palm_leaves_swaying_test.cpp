// The fronds' sway: each frond turns about its rest rotation in its own frame, on every N-th
// frame, rests far from the camera, and goes back to rest on the reset command.

#include "game/plantation/palm_leaves_swaying.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

// Drives the sway frame by frame and measures each frond's angle from its rest rotation.
class PalmLeavesSwayingTest : public testing_support::RuntimeTest {
 protected:
  // A crown with three fronds, each at its own rest rotation.
  PalmLeavesSwaying& Crown(int frameSkip = 1, bool assign = true) {
    BuildScope build;
    GameObject* crown = CreateGameObject("Crown");
    for (int i = 0; i < 3; ++i) {
      GameObject* frond = CreateGameObject("Frond_" + std::to_string(i));
      frond->transform().SetParent(&crown->transform(), false);
      // The fronds share a tilt of 20 degrees but face 0, 120 and 240 degrees, so a sway applied
      // in the wrong frame or from a shared rest rotation shows.
      frond->transform().SetLocalEulerAngles({20, 120.0f * static_cast<float>(i), 0});
    }
    return *crown->AddComponent<PalmLeavesSwaying>([&](PalmLeavesSwaying& s) {
      s.updateFrameSkip = frameSkip;
      // Left unassigned, the list stays empty although the fronds exist as children, which the
      // automatic assignment needs.
      if (assign) {
        for (Transform* frond : crown->transform().children()) s.leaves.emplace_back(frond);
      }
    });
  }

  // The rest rotations are recorded by the component on its first frame, so a step must run before
  // this is called.
  static float AngleFromRest(const PalmLeavesSwaying& s, std::size_t i) {
    return Quaternion::Angle(s.originalRotations[i], s.leaves[i]->localRotation());
  }
};

TEST_F(PalmLeavesSwayingTest, EachFrondSwaysAboutItsRestRotationWithinTheSwayAmounts) {
  PalmLeavesSwaying& sway = Crown();
  // Taken before the first step, so the expected result does not depend on what the component
  // recorded for itself.
  const Quaternion rest = sway.leaves[1]->localRotation();
  Step();
  ASSERT_EQ(sway.originalRotations.size(), 3u);
  EXPECT_EQ(sway.randomOffsets.size(), 3u);
  // The largest angle over 300 frames and all three fronds is kept, because at a single moment a
  // frond may be passing close to its rest.
  float largest = 0;
  for (int frame = 0; frame < 300; ++frame) {
    Step();
    for (std::size_t i = 0; i < 3; ++i) largest = std::max(largest, AngleFromRest(sway, i));
  }
  EXPECT_GT(largest, 3.0f) << "the fronds move";
  EXPECT_LT(largest, 13.0f) << "no more than the two sway amounts and the randomness together";

  // The sway is applied in the frond's own frame: rest × Euler(0, y, z).
  const float t = Time::time();
  const float phase = sway.randomOffsets[1];
  const float a = t * sway.swaySpeed + phase;
  // This slower wave runs at half the pace of the main one and scales the randomness, in full for
  // Y and by half for Z.
  const float w = std::sin(phase + 0.5f * a);
  const float y = sway.swayAmountY * std::sin(a) + sway.randomness * w;
  const float z = sway.swayAmountZ * std::cos(0.8f * a) + sway.randomness * w * 0.5f;
  EXPECT_LT(Quaternion::Angle(sway.leaves[1]->localRotation(), rest * Quaternion::Euler(0, y, z)), 0.01f);

  sway.ResetAllLeaves();
  // Checked without another step, since the next frame would start the sway again.
  EXPECT_LT(Quaternion::Angle(sway.leaves[1]->localRotation(), rest), 0.001f);
}

TEST_F(PalmLeavesSwayingTest, WithAFrameSkipOfThreeAFrondMovesOnEveryThirdFrame) {
  PalmLeavesSwaying& sway = Crown(3);
  Step();
  int moves = 0;
  Quaternion last = sway.leaves[0]->localRotation();
  for (int frame = 0; frame < 30; ++frame) {
    Step();
    const Quaternion now = sway.leaves[0]->localRotation();
    // Thirty frames in a row hold ten that are multiples of three, wherever the count begins, so
    // ten changes are expected.
    if (Quaternion::Angle(now, last) > 0) ++moves;
    last = now;
  }
  EXPECT_EQ(moves, 10);
}

TEST_F(PalmLeavesSwayingTest, FarFromTheCameraTheFrondsRest) {
  {
    BuildScope build;
    GameObject* cam = CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, 150});
  }
  PalmLeavesSwaying& sway = Crown();
  StepFrames(30);
  // Exactly zero, not nearly: fronds beyond the distance are not turned at all.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(AngleFromRest(sway, i), 0.0f);
  // Camera and crown stay where they are, so movement after this switch proves that the distance
  // alone had held the fronds still.
  sway.useDistanceCulling = false;
  StepFrames(30);
  EXPECT_GT(AngleFromRest(sway, 0), 0.0f);
}

TEST_F(PalmLeavesSwayingTest, WithoutFrondsItWarnsAndSwitchesItselfOffAndAutoAssignFindsThem) {
  PalmLeavesSwaying& sway = Crown(1, false);
  Step();
  EXPECT_FALSE(sway.enabled());
  EXPECT_TRUE(log().ContainsPart("[PalmLeavesSwaying] Tidak ada daun"));
  // The command works although the component has switched itself off, and takes the three children
  // as fronds.
  sway.AutoAssignChildLeaves();
  EXPECT_EQ(sway.leaves.size(), 3u);
  EXPECT_TRUE(log().Contains("Berhasil assign 3 daun secara otomatis!"));
}

}  // namespace
