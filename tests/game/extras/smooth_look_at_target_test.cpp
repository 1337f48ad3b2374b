// Turning toward a target within the angle limits, on the frame clock.

#include "game/extras/smooth_look_at_target.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::SmoothLookAtTarget;

constexpr float kDegToRad = 0.0174532925f;

// A unit vector on the ground: 0 degrees is +Z and 90 is +X. SignedYaw below is its inverse and
// gives -180 to 180; it leaves out the height, so it also works for a tilted heading.
Vector3 Heading(float degrees) { return {std::sin(degrees * kDegToRad), 0, std::cos(degrees * kDegToRad)}; }
float SignedYaw(const Vector3& forward) { return std::atan2(forward.x, forward.z) / kDegToRad; }

class SmoothLookAtTargetTest : public testing_support::RuntimeTest {
 protected:
  // The start angle is set before the component is added, because the limits are measured from the
  // heading it finds then. Each call also makes a new target and replaces the pointer to the old
  // one.
  SmoothLookAtTarget& MakeHead(float startYaw = 0) {
    BuildScope build;
    target_ = CreateGameObject("Target");
    GameObject* head = CreateGameObject("Head");
    head->transform().SetEulerAngles({0, startYaw, 0});
    return *head->AddComponent<SmoothLookAtTarget>();
  }
  void PutTarget(const Vector3& at) { target_->transform().SetPosition(at); }
  GameObject* target_ = nullptr;
};

TEST_F(SmoothLookAtTargetTest, TurnsNoFartherThanTheHorizontalLimit) {
  struct Case {
    float targetYaw, expectedYaw;
  };
  // The default limit is 80 degrees to either side: 150 stops at 80 and -150 at -80, while 30 and
  // -60 are reached in full. Three seconds let the smooth turn settle.
  for (const Case c : {Case{150, 80}, Case{30, 30}, Case{-150, -80}, Case{-60, -60}}) {
    SmoothLookAtTarget& head = MakeHead();
    PutTarget(Heading(c.targetYaw) * 10);
    head.LookAtTarget(&target_->transform());
    RunFor(3);
    EXPECT_NEAR(SignedYaw(head.transform().forward()), c.expectedYaw, 0.5f) << "target at " << c.targetYaw;
    Destroy(&head.gameObject());
    Destroy(target_);
    Step();
  }
}

TEST_F(SmoothLookAtTargetTest, TheLimitIsMeasuredFromTheHeadingItWasMadeWith) {
  SmoothLookAtTarget& head = MakeHead(90);
  PutTarget(Heading(-90) * 10);  // straight behind
  head.LookAtTarget(&target_->transform());
  RunFor(3);
  // The target is exactly 180 degrees away, so either way round is right: 90 - 80 = 10 or 90 + 80
  // = 170. The test accepts both.
  const float yaw = std::fabs(SignedYaw(head.transform().forward()));
  EXPECT_TRUE(std::fabs(yaw - 10) < 0.5f || std::fabs(yaw - 170) < 0.5f) << yaw;
}

TEST_F(SmoothLookAtTargetTest, TurningOnlyAboutTheVerticalNeverTilts) {
  SmoothLookAtTarget& head = MakeHead();
  // Far above the head but only about 37 degrees to the side, so the height must be ignored and
  // the side angle reached in full.
  PutTarget({3, 20, 4});
  head.LookAtTarget(&target_->transform());
  RunFor(2);
  EXPECT_NEAR(head.transform().forward().y, 0, 1e-4f);
  EXPECT_NEAR(SignedYaw(head.transform().forward()), SignedYaw({3, 0, 4}), 0.5f);

  // Without the vertical lock the pitch stops at 45 degrees.
  head.onlyRotateY = false;
  // Nearly straight up, at about 89 degrees, so the pitch limit and not the target decides where
  // the head stops.
  PutTarget({0, 100, 1});
  RunFor(3);
  const float pitchUp = std::asin(head.transform().forward().y) / kDegToRad;
  EXPECT_NEAR(pitchUp, 45, 0.5f);
}

TEST_F(SmoothLookAtTargetTest, ResetStopsTurningAndLookingResumesFromTheReset) {
  SmoothLookAtTarget& head = MakeHead();
  PutTarget(Heading(40) * 10);
  head.LookAtTarget(&target_->transform());
  StepFrames(5);
  // Five frames are enough to have begun the turn, so the reset has something to undo. It snaps
  // back to the first heading at once, without a frame.
  EXPECT_GT(SignedYaw(head.transform().forward()), 1);
  head.ResetRotation();
  EXPECT_FALSE(head.isLooking);
  EXPECT_NEAR(SignedYaw(head.transform().forward()), 0, 1e-3f);
  StepFrames(5);
  EXPECT_NEAR(SignedYaw(head.transform().forward()), 0, 1e-3f);
  // With no argument it goes on with the target given earlier.
  head.LookAtTarget();
  Step();
  const float firstStep = SignedYaw(head.transform().forward());
  EXPECT_GT(firstStep, 0);
  EXPECT_LT(firstStep, 10);  // smoothly, from the reset heading
}

TEST_F(SmoothLookAtTargetTest, ATargetStraightAboveKeepsTheHeading) {
  SmoothLookAtTarget& head = MakeHead(35);
  // A limit of 180 rules nothing out, so it cannot be what holds the heading.
  head.maxHorizontalAngle = 180;
  // Seen from above the target is a millionth of a metre away, toward 0 degrees. Stretching so
  // short a direction to full length would swing the head from 35 to 0; it has to count as no
  // direction at all.
  PutTarget({0, 5, 0.000001f});
  head.LookAtTarget(&target_->transform());
  StepFrames(30);
  EXPECT_NEAR(SignedYaw(head.transform().forward()), 35, 1e-2f);
}

}  // namespace
