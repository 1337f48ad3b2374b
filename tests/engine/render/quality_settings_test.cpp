/*
 * Checks that raw quality values set by the game come back in usable ranges through the accessors,
 * on the instance the runtime holds.
 */
#include "engine/render/quality_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_runtime.h"

using namespace engine;

namespace {

class QualitySettingsTest : public testing_support::RuntimeTest {};

TEST_F(QualitySettingsTest, ValuesTheGameSetsAreBroughtIntoRangeForTheWindow) {
  QualitySettings& q = QualitySettings::Current();
  EXPECT_EQ(&q, &rt().System<QualitySettings>());
  // Scales are held between 0.25 and 1, and NaN, which fails every ordering comparison, must still
  // give 1.
  const struct {
    float scale, expected;
  } scales[] = {{1, 1}, {0.5f, 0.5f}, {0.1f, 0.25f}, {-3, 0.25f}, {2, 1}, {NAN, 1}};
  for (const auto& s : scales) {
    q.renderScale = s.scale;
    EXPECT_EQ(q.clampedRenderScale(), s.expected) << s.scale;
  }
  const struct { int target, cap; } caps[] = {{-1, 0}, {0, 0}, {30, 30}, {60, 60}};
  for (const auto& c : caps) {
    q.targetFrameRate = c.target;
    EXPECT_EQ(q.frameCap(), c.cap) << c.target;
  }
  // Shadows need both a distance, so 0 turns them off, and a mode other than Disable.
  q.shadows = ShadowQuality::All;
  q.shadowDistance = 0;
  EXPECT_FALSE(q.shadowsOn());
  q.shadowDistance = 50;
  EXPECT_TRUE(q.shadowsOn());
  q.shadows = ShadowQuality::Disable;
  EXPECT_FALSE(q.shadowsOn());
}

}  // namespace
