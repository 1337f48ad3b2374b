/*
 * Checks that strength levels, carry factors and power stay within their ranges, whether they
 * arrive through setters, a save or fields written directly. No frames are stepped: the component
 * answers from its current fields, so a test sets a value and reads the result at once.
 */
#include "game/player/player_strength_stats.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/test_runtime.h"

using namespace engine;
using palmgrove::PlayerStrengthStats;

namespace {

class PlayerStrengthStatsTest : public testing_support::RuntimeTest {
 protected:
  PlayerStrengthStats* strength = CreateGameObject("Player")->AddComponent<PlayerStrengthStats>();
};

TEST_F(PlayerStrengthStatsTest, EachLevelPicksItsCarryFactor) {
  struct Case {
    int level;
    int shownLevel;
    float factor;
  };
  // Levels outside 1 to 5 take the nearest end. INT_MIN is included because subtracting 1 for a
  // table index before clamping would overflow.
  const Case cases[] = {{1, 1, 0.6f}, {2, 2, 0.7f}, {3, 3, 0.8f},  {4, 4, 0.9f},       {5, 5, 1.0f},
                        {9, 5, 1.0f}, {0, 1, 0.6f}, {-7, 1, 0.6f}, {INT_MIN, 1, 0.6f}, {INT_MAX, 5, 1.0f}};
  for (const Case& c : cases) {
    strength->SetStrengthLevel(c.level);
    EXPECT_EQ(strength->StrengthLevel(), c.shownLevel) << c.level;
    EXPECT_FLOAT_EQ(strength->GetCarrySpeedMultiplier(), c.factor) << c.level;
  }
}

TEST_F(PlayerStrengthStatsTest, TheTableIsReadWithinItsBoundsAndItsValuesWithinZeroToOne) {
  // An editor level beyond a short table takes its last entry.
  strength->carrySpeedMultipliers = {0.5f, 1.7f};
  // Writing the field bypasses the setter's clamp, so the getter has to bound the index itself.
  // Level 9 takes the last entry, 1.7, which is then cut to 1.
  strength->strengthLevel = 9;
  EXPECT_FLOAT_EQ(strength->GetCarrySpeedMultiplier(), 1.0f);
  strength->strengthLevel = INT_MIN;
  EXPECT_FLOAT_EQ(strength->GetCarrySpeedMultiplier(), 0.5f);
  strength->carrySpeedMultipliers = {-0.2f};
  EXPECT_FLOAT_EQ(strength->GetCarrySpeedMultiplier(), 0.0f);
  // An empty table has no entry to fall back on, so the answer is full speed.
  strength->carrySpeedMultipliers.clear();
  EXPECT_FLOAT_EQ(strength->GetCarrySpeedMultiplier(), 1.0f);
}

TEST_F(PlayerStrengthStatsTest, PowerIsNeverNegativeAndASaveRestoresBothWithTheSameRules) {
  strength->SetPower(-3);
  EXPECT_FLOAT_EQ(strength->Power(), 0.0f);
  strength->SetPower(4.5f);
  EXPECT_FLOAT_EQ(strength->Power(), 4.5f);
  strength->LoadFromSave(12, -1);
  EXPECT_EQ(strength->StrengthLevel(), 5);
  EXPECT_FLOAT_EQ(strength->Power(), 0.0f);
  strength->LoadFromSave(2, 2.25f);
  EXPECT_EQ(strength->StrengthLevel(), 2);
  EXPECT_FLOAT_EQ(strength->Power(), 2.25f);
}

}  // namespace
