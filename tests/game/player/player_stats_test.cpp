/*
 * Checks the player's stamina and the shared hunger and thirst meter: how they drain and refill
 * over time, when starving begins and ends, and what reaches the HUD bars, the log, the missions
 * and the saved preferences. Build wires a fresh player to two bars and two event counters, and
 * the first Step runs Start, which loads stored vitals. Tests therefore write the store before
 * Build, and call LoadFromSave after that Step. Exact values are compared where no frame has run
 * since they were set, because each frame drains the meter and refills stamina.
 */
#include "game/player/player_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/ui/widgets.h"
#include "engine/prefs/player_prefs.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/player/player_rig.h"
#include "game/player/player_strength_stats.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::PlayerStats;
using palmgrove::PlayerStrengthStats;
using palmgrove::SaveManagerPrefs;
using palmgrove::SecurePrefs;
using player_testing::BuildPlayerRig;

namespace {

class PlayerStatsTest : public testing_support::RuntimeTest {
 protected:
  // The player with both bars and counters on the starving events; Start runs on the next frame.
  void Build() {
    // May be called more than once in a test: it replaces stats, while the bars and both counters
    // carry over.
    stats = BuildPlayerRig().stats;
    stats->staminaFillImage = staminaBar;
    stats->hungerThirstFillImage = hungerBar;
    stats->onStartKelaparan.AddPersistentListener([this] { ++starts; });
    stats->onStopKelaparan.AddPersistentListener([this] { ++stops; });
  }

  // Member initializers run in declaration order, so hud has to stand before staminaBar, which
  // dereferences it.
  GameObject* hud = CreateGameObject("HUD");
  Image* staminaBar = hud->AddComponent<Image>();
  Image* hungerBar = CreateGameObject("Hunger")->AddComponent<Image>();
  PlayerStats* stats = nullptr;
  int starts = 0;
  int stops = 0;
};

TEST_F(PlayerStatsTest, AFullMeterEmptiesInTenMinutesAndStarvingStartsOnce) {
  Build();
  // The meter loses 100/600 points a second, so after 599.5 s half a second's worth is left, about
  // 0.083. The next second carries it past zero.
  RunFor(599.5, 0.25);
  EXPECT_FALSE(stats->IsKelaparan());
  EXPECT_NEAR(stats->GetCurrentHungerThirst(), 100.0f / 600.0f * 0.5f, 0.01f);
  EXPECT_TRUE(stats->HasStamina());
  RunFor(1.0, 0.25);
  EXPECT_TRUE(stats->IsKelaparan());
  // Stamina has not been drained here, so false comes from starving alone.
  EXPECT_FALSE(stats->HasStamina()) << "no sprint while starving";
  EXPECT_FALSE(stats->IsDead());
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(log().Contains("[PlayerStats] Mulai kelaparan: speed 50%, sprint dinonaktifkan."));
  // The meter stays at zero for another 30 s. The event and the log line belong to the moment
  // starving starts, not to each frame spent in it.
  RunFor(30, 0.25);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(log().Count("[PlayerStats] Mulai kelaparan: speed 50%, sprint dinonaktifkan."), 1);
  EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 0.0f);
  EXPECT_EQ(hungerBar->color, Color(1, 0.2f, 0.2f, 1));
}

TEST_F(PlayerStatsTest, EatingWhileStarvingEndsItAtOnceAndStoresTheScenesStrength) {
  Build();
  CreateGameObject("Strength")->AddComponent<PlayerStrengthStats>([](PlayerStrengthStats& s) {
    s.strengthLevel = 3;
    s.power = 2.5f;
  });
  // Start runs in this frame, so the values restored next come after its own loading and are not
  // replaced by it.
  Step();
  stats->LoadFromSave(50, 0);
  ASSERT_TRUE(stats->IsKelaparan());
  EXPECT_EQ(starts, 0) << "a restore is silent";

  // No frame passes between the restore and the meal, which is why the stored stamina is exactly
  // 50 and the meter exactly 0 + 30.
  stats->Eat(30);
  EXPECT_FALSE(stats->IsKelaparan());
  EXPECT_EQ(stops, 1);
  EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 30.0f);
  EXPECT_TRUE(log().Contains("[PlayerStats] Keluar dari kelaparan."));
  EXPECT_TRUE(log().Contains("[PlayerStats] Daya Tahan: 0,0 + 30,0 = 30,0/100"));

  float stamina = 0, meter = 0, power = 0;
  int level = 0;
  // Reads the store rather than the component, which shows that eating itself saves. The level and
  // power come from a component on a different object, so the save has to look for it in the
  // scene.
  SaveManagerPrefs::LoadPlayerStats(stamina, meter, level, power);
  EXPECT_FLOAT_EQ(stamina, 50.0f);
  EXPECT_FLOAT_EQ(meter, 30.0f);
  EXPECT_EQ(level, 3);
  EXPECT_FLOAT_EQ(power, 2.5f);
}

TEST_F(PlayerStatsTest, WithoutAStrengthComponentTheStoredStrengthIsLevelOneAndPowerOne) {
  Build();
  Step();
  // The drink is here for the save it triggers. With no strength component in the scene, defaults
  // are written instead.
  stats->Drink(1);
  float stamina = 0, meter = 0, power = 0;
  int level = 0;
  SaveManagerPrefs::LoadPlayerStats(stamina, meter, level, power);
  EXPECT_EQ(level, 1);
  EXPECT_FLOAT_EQ(power, 1.0f);
}

TEST_F(PlayerStatsTest, NothingToEatChangesNeitherTheMeterNorTheStore) {
  Build();
  Step();
  stats->LoadFromSave(100, 40);
  log().Clear();
  // NaN makes every ordered comparison false, so a guard written as amount <= 0 would let it
  // through and spoil the meter.
  for (float amount : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    stats->Eat(amount);
    stats->Drink(amount);
    stats->TambahDayaTahan(amount);
  }
  EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 40.0f);
  // Also shows that LoadFromSave does not write to the store.
  EXPECT_FALSE(SaveManagerPrefs::HasSavedPlayerStats());
  EXPECT_FALSE(log().ContainsPart("Daya Tahan"));
}

TEST_F(PlayerStatsTest, EveryMealAndDrinkCountsForTheMissionsEvenWhenItFillsNothing) {
  palmgrove::MissionManager* missions = player_testing::BuildPlayerMissions();
  Build();
  Step();
  // Two meals count as 2 and the single drink as 1, whatever the amounts. The mission report
  // therefore has to come before the early exit for amounts that fill nothing.
  stats->Eat(0);
  stats->Eat(25);
  stats->Drink(0);
  EXPECT_EQ(missions->GetProgressData("makan").currentProgress, 2);
  EXPECT_EQ(missions->GetProgressData("minum").currentProgress, 1);
  stats->TambahDayaTahan(10);  // not a meal
  EXPECT_EQ(missions->GetProgressData("makan").currentProgress, 2);
}

TEST_F(PlayerStatsTest, AMeterAt95Plus30StopsAtTheMaximum) {
  Build();
  Step();
  stats->LoadFromSave(100, 95);
  stats->Drink(30);
  EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 100.0f);
  EXPECT_FLOAT_EQ(stats->GetHungerThirstPercentage(), 100.0f);
  // The log shows the amount offered, 30, beside the clamped result, so its sum need not add up:
  // 95 + 30 gives 100, not 125.
  EXPECT_TRUE(log().Contains("[PlayerStats] Daya Tahan: 95,0 + 30,0 = 100,0/100"));
}

TEST_F(PlayerStatsTest, StaminaGoesFromEmptyToFullInSevenSeconds) {
  Build();
  Step();
  // Draining more than there is stops at zero. A negative remainder would delay the refill timed
  // below.
  stats->DrainStamina(500);
  EXPECT_FLOAT_EQ(stats->GetCurrentStamina(), 0.0f);
  EXPECT_FALSE(stats->HasStamina());
  EXPECT_FLOAT_EQ(staminaBar->fillAmount, 0.0f);
  // Seven seconds for 100 points is about 14.3 a second: 50 after 3.5 s, about 98.6 after 6.9 s,
  // and full by 7.05 s, where the value is capped at exactly 100.
  RunFor(3.5);
  EXPECT_NEAR(stats->GetStaminaPercentage(), 50.0f, 0.5f);
  EXPECT_NEAR(staminaBar->fillAmount, 0.5f, 0.005f);
  RunFor(3.4);
  EXPECT_FALSE(stats->IsStaminaFull());
  RunFor(0.15);
  EXPECT_TRUE(stats->IsStaminaFull());
  EXPECT_FLOAT_EQ(stats->GetCurrentStamina(), 100.0f);
}

TEST_F(PlayerStatsTest, StoredVitalsLoadClampedAndAnEmptyMeterStarvesWithoutTheEvent) {
  // Stored before Build so that Start finds it. The stamina of 250 is out of range on purpose and
  // loads as 100.
  SaveManagerPrefs::SavePlayerStats(250, 0, 4, 3);
  Build();
  Step();
  EXPECT_FLOAT_EQ(stats->GetCurrentStamina(), 100.0f);
  EXPECT_TRUE(stats->IsKelaparan());
  // Loading an empty meter sets the starving state and logs it, but does not fire the event.
  // Leaving the state through a load, further down, is silent in the same way.
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(log().Contains("[PlayerStats] Loaded dari save - DayaTahan: 0,0/100"));
  EXPECT_TRUE(log().Contains("[PlayerStats] Mulai kelaparan: speed 50%, sprint dinonaktifkan."));
  EXPECT_FLOAT_EQ(hungerBar->fillAmount, 0.0f);

  stats->LoadFromSave(-3, 1000);
  EXPECT_FLOAT_EQ(stats->GetCurrentStamina(), 0.0f);
  EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 100.0f);
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(log().Contains("[PlayerStats] Keluar dari kelaparan."));
}

// One vital entry valid and another missing or damaged: the bad one starts full, as in a fresh
// game, instead of reading as 0 (a player who starts starving or out of breath).
TEST_F(PlayerStatsTest, AMissingOrDamagedVitalStartsFullBesideAValidOne) {
  struct Case {
    const char* what;
    std::function<void()> store;
    float stamina, hungerThirst;
  };
  // Writes through PlayerPrefs under the key SecurePrefs uses, so the entry exists but holds text
  // SecurePrefs did not produce. It has to run after the valid save, which would otherwise
  // overwrite it.
  auto damage = [](const char* key) {
    PlayerPrefs::SetString(SecurePrefs::ObfuscateKey(key), "dirusak");
    PlayerPrefs::Save();
  };
  const std::vector<Case> cases = {
      {"meter missing", [] { SecurePrefs::SetFloat("stamina_pemain", 40); }, 40, 100},
      {"stamina missing", [] { SecurePrefs::SetFloat("lapar_haus_pemain", 70); }, 100, 70},
      {"meter damaged",
       [&] {
         SaveManagerPrefs::SavePlayerStats(40, 70, 2, 1.5f);
         damage("lapar_haus_pemain");
       },
       40, 100},
      {"stamina damaged",
       [&] {
         SaveManagerPrefs::SavePlayerStats(40, 70, 2, 1.5f);
         damage("stamina_pemain");
       },
       100, 70},
      {"only strength stored", [] { SecurePrefs::SetInt("level_kekuatan_pemain", 3); }, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case stored; a leftover valid entry would hide a missing one.
    SaveManagerPrefs::ResetPlayerStats();
    c.store();
    SecurePrefs::Save();
    Build();
    Step();
    // One frame has drained the meter and refilled stamina a little.
    EXPECT_NEAR(stats->GetCurrentStamina(), c.stamina, 0.5f);
    EXPECT_NEAR(stats->GetCurrentHungerThirst(), c.hungerThirst, 0.01f);
    EXPECT_FALSE(stats->IsKelaparan());
    EXPECT_EQ(starts, 0);
    // Removes this case's player before the next Build creates another, so two never run side by
    // side.
    Destroy(&stats->gameObject());
    Step();
  }
}

TEST_F(PlayerStatsTest, TheMeterBarIsColouredByItsPercentage) {
  struct Case {
    float meter;
    Color colour;
  };
  const Color red{1, 0.2f, 0.2f, 1}, amber{1, 0.8f, 0.2f, 1}, green{0.2f, 1, 0.2f, 1};
  // Both limits belong to the lower band: exactly 50 is amber and exactly 20 is red, while 50.5
  // and 20.5 fall in the band above.
  const Case cases[] = {{100, green}, {50.5f, green}, {50, amber}, {20.5f, amber}, {20, red}, {3, red}};
  Build();
  Step();
  for (const Case& c : cases) {
    // The restore updates the bar at once. No Step follows, so the fill can be compared without
    // any drain.
    stats->LoadFromSave(100, c.meter);
    EXPECT_FLOAT_EQ(hungerBar->fillAmount, c.meter / 100.0f) << c.meter;
    EXPECT_EQ(hungerBar->color, c.colour) << c.meter;
  }
}

TEST_F(PlayerStatsTest, ReviveAndRefillsFillTheVitalsAndEndStarvingWithTheEvent) {
  Build();
  Step();
  stats->LoadFromSave(0, 0);
  stats->RevivePlayer();
  EXPECT_FLOAT_EQ(stats->GetCurrentStamina(), 100.0f);
  EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 100.0f);
  // The stop event fires even though starving was entered silently by the restore, so listeners
  // can receive a stop without an earlier start.
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(log().Contains("[PlayerStats] Player stats direstore."));

  stats->LoadFromSave(0, 0);
  stats->RefillHungerThirst();
  EXPECT_FALSE(stats->IsKelaparan());
  EXPECT_EQ(stops, 2);
  EXPECT_FLOAT_EQ(hungerBar->fillAmount, 1.0f);
  stats->RefillStamina();
  EXPECT_FLOAT_EQ(staminaBar->fillAmount, 1.0f);
}

TEST_F(PlayerStatsTest, ZeroPhaseTimesCountAsAHundredthOfASecond) {
  Build();
  // Taken as 0.01 s, a zero time gives 10000 points a second instead of a division by zero. A
  // frame of 1/60 s would then move about 167 points, more than a whole meter.
  stats->timeToFullStamina = 0;
  stats->timeToEmptyHungerThirst = 0;
  Step();
  EXPECT_TRUE(stats->IsKelaparan()) << "the meter empties in the first frame";
  EXPECT_EQ(starts, 1);
  stats->DrainStamina(100);
  Step();
  EXPECT_TRUE(stats->IsStaminaFull());
}

}  // namespace
