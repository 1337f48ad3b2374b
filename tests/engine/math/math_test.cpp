/*
 * Checks the math types against known answers: rotations turn basis vectors, scalar helpers meet
 * wrap-around, clamping and overflow, curves are read inside and outside their keys, and noise and
 * random numbers are sampled many times against bounds. The tests share only ExpectNear and pass
 * no state to each other.
 */
#include <gtest/gtest.h>

#include "engine/math/animation_curve.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAnglesAreLeftHandedYUpAppliedZThenXThenY) {
  // A positive yaw turns forward toward the right; a positive pitch looks down.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  const Quaternion q = Quaternion::Euler(30, 45, 60);
  // The product on the right applies its rightmost rotation first: 60 about Z, then 30 about X,
  // then 45 about Y.
  ExpectNear(
      q * Vector3::forward(),
      Quaternion::Euler(0, 45, 0) * (Quaternion::Euler(30, 0, 0) * (Quaternion::Euler(0, 0, 60) * Vector3::forward())));
  ExpectNear(q.eulerAngles(), {30, 45, 60}, 1e-3f);
  ExpectNear(Quaternion::Euler(-10, 0, 0).eulerAngles(), {350, 0, 0}, 1e-3f);
}

TEST(MathTest, LookRotationFacesTheDirection) {
  const Vector3 d = Vector3(1, 0, 1).normalized();
  ExpectNear(Quaternion::LookRotation(d) * Vector3::forward(), d);
  ExpectNear(Quaternion::LookRotation(d) * Vector3::up(), Vector3::up());
  // Straight up leaves forward parallel to up, so only the forward direction is checked here.
  ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
}

TEST(MathTest, ScalarHelpers) {
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  // The short way from 350 to 10 is +20; half of it gives 360, which is not wrapped to 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // to even, as the platform rounds
  // 3e10 does not fit an int, so the result stops at the largest one.
  EXPECT_EQ(Mathf::RoundToInt(3e10f), 2147483647);
  float velocity = 0;
  float x = 0;
  // velocity carries over from call to call; 600 steps of 1/60 make 10 seconds, far beyond the
  // smoothing time of 0.3.
  for (int i = 0; i < 600; ++i) x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, 1.0f / 60.0f);
  EXPECT_NEAR(x, 10, 1e-3);
  float once = 0;
  EXPECT_LE(Mathf::SmoothDamp(0, 10, once, 0.3f, 100.0f), 10.0f);  // never overshoots
}

TEST(MathTest, CurvesAndNoise) {
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
  EXPECT_FLOAT_EQ(ease.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(ease.Evaluate(2), 1);
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(1), 2);
  float lo = 1, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    const float n = Mathf::PerlinNoise(i * 0.37f, i * 0.11f);
    lo = std::min(lo, n);
    hi = std::max(hi, n);
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_GT(hi - lo, 0.4f);
  EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3.0f, 7.0f), 0.5f);  // zero on lattice points
}

TEST(MathTest, RandomRangesAndSeeds) {
  RandomSource a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextUInt(), b.NextUInt());
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 3000; ++i) {
    const int v = a.Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    ++seen[v - 3];
  }
  // Each of 3, 4 and 5 is due about 1000 of the 3000 draws; the seed is fixed, so the counts
  // repeat.
  for (int count : seen) EXPECT_GT(count, 800);
  EXPECT_EQ(a.Range(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    const float f = a.Range(7.0f, 10.0f);
    ASSERT_GE(f, 7.0f);
    ASSERT_LE(f, 10.0f);
  }
}

}  // namespace
