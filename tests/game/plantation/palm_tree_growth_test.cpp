/*
 * Takes palms made from the game's template through seedling, watering, trunk and crown growth,
 * fruit, harvest and regrowth on simulated time, and checks fields, poses and exact log lines. The
 * first frame applies the presets over the durations and counts, so it matters whether a test gets
 * its palm before that frame (MakePalm) or after it (MakeStartedPalm). StartGrowing takes the long
 * way from the seedling, while GrowAtOnce resumes with trunk and crown complete, so that only the
 * fruit is left to grow. Harvesting a set starts the regrowth that leads to the next one. Palms of
 * one test share the scene, the clock and the log, so the order of log checks matters.
 */
#include "game/plantation/palm_tree_growth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "game/plantation/palm_leaves_swaying.h"
#include "game/save/save_manager.h"
#include "palm_test_support.h"

namespace {

using namespace palm_testing;
using GrowthPreset = PalmTreeGrowth::GrowthPreset;
using FruitCountPreset = PalmTreeGrowth::FruitCountPreset;

// An alias in all but name: it gives these tests their own suite while the fixture's helpers stay
// shared.
class PalmTreeGrowthTest : public PalmTest {};

// --- Presets -------------------------------------------------------------------------------

TEST_F(PalmTreeGrowthTest, PresetsSetDurationsAndFruitCounts) {
  struct Row {
    int preset;
    float growMinutes, fruitMaxMinutes;
    int minFruits, maxFruits;
  };
  // The growth minutes serve three fields: trunk, crown and the shortest fruit time. Row 2, for
  // example, gives 7 minutes for trunk and crown, 7 to 10 minutes for a fruit, and 3 to 5 fruits.
  // The same index picks both the growth and the fruit count preset.
  const Row rows[] = {{0, 3, 5, 1, 2}, {1, 5, 8, 2, 4}, {2, 7, 10, 3, 5}, {3, 9, 12, 4, 6}, {4, 10, 15, 5, 8}};
  PalmTreeGrowth& palm = MakePalm();
  for (const Row& row : rows) {
    palm.ApplyPreset(row.preset, row.preset);
    EXPECT_EQ(palm.trunkGrowthDuration, row.growMinutes) << row.preset;
    EXPECT_EQ(palm.leafGrowthDuration, row.growMinutes) << row.preset;
    EXPECT_EQ(palm.fruitGrowthDurationMin, row.growMinutes) << row.preset;
    EXPECT_EQ(palm.fruitGrowthDurationMax, row.fruitMaxMinutes) << row.preset;
    EXPECT_EQ(palm.minFruitCount, row.minFruits) << row.preset;
    EXPECT_EQ(palm.maxFruitCount, row.maxFruits) << row.preset;
  }
  // This line was written in the pass for row 2; the log keeps it although two more presets
  // followed.
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] Preset Applied - Growth: Normal, Fruit Count: Medium (3-5 buah)"));

  // A value outside the presets leaves the fields as they are.
  palm.trunkGrowthDuration = 1.5f;
  palm.minFruitCount = 7;
  // 5 is one past the last preset and -1 one before the first. Trunk time and fruit count keep the
  // values set by hand just above, and the longest fruit time keeps the 15 minutes left by row 4.
  palm.ApplyPreset(5, -1);
  EXPECT_EQ(palm.trunkGrowthDuration, 1.5f);
  EXPECT_EQ(palm.fruitGrowthDurationMax, 15.0f);
  EXPECT_EQ(palm.minFruitCount, 7);
}

TEST_F(PalmTreeGrowthTest, TheFirstFrameAppliesThePresetAndTheInitialState) {
  // Setup only chooses the preset. The 9 minutes that belong to it reach the duration fields in
  // the first frame, over the template's 10.
  PalmTreeGrowth& palm = MakePalm([](PalmTreeGrowth& g) { g.growthPreset = GrowthPreset::Slow; });
  EXPECT_EQ(palm.trunkGrowthDuration, 10.0f);  // the template's until the first frame
  Step();
  EXPECT_EQ(palm.trunkGrowthDuration, 9.0f);
  EXPECT_FLOAT_EQ(RootY(palm), -1.12f);
  EXPECT_FLOAT_EQ(CrownScale(palm), 0.2f);
  EXPECT_TRUE(palm.activeFruits.empty());
  for (const auto& fruit : palm.fruitsList) EXPECT_FALSE(Shown(fruit));
  EXPECT_FALSE(Shown(palm.harvestUIParent));
  EXPECT_TRUE(Shown(palm.waterIconObject));                                       // a seedling that is not watered yet
  EXPECT_FALSE(palm.isInSeedlingPhase || palm.isGrowing || palm.growthComplete);  // not started by itself
}

// --- Seedling and water ---------------------------------------------------------------------

TEST_F(PalmTreeGrowthTest, AnUnwateredSeedlingWaitsForWaterWithoutLimitThenGrowsTheFrameAfterWatering) {
  PalmTreeGrowth& palm = MakePalm();
  palm.StartGrowing();  // as planting does, right after creation
  EXPECT_TRUE(palm.isInSeedlingPhase);
  EXPECT_TRUE(Shown(palm.seedlingObject));
  EXPECT_FALSE(Shown(palm.treeObject));
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] === FASE BIBIT DIMULAI (30 detik) ==="));

  // 29.9 of the 30 s are over, which leaves 0.1 s and a progress of 29.9 / 30 = 0.997.
  RunFor(29.9);
  EXPECT_TRUE(palm.isInSeedlingPhase);
  EXPECT_NEAR(palm.GetRemainingSeedlingTime(), 0.1f, 0.02f);
  EXPECT_NEAR(palm.GetSeedlingProgress(), 0.997f, 0.001f);
  // At 30.1 s the timer has run out. Without water the palm goes into the waiting state and not
  // into growth, and the seedling stays visible.
  RunFor(0.2);
  EXPECT_FALSE(palm.isInSeedlingPhase);
  EXPECT_TRUE(palm.menungguDisiram);
  EXPECT_TRUE(
      log().Contains("[PalmTreeGrowth] Fase bibit selesai. Menunggu disiram sebelum melanjutkan pertumbuhan..."));

  RunFor(300);
  EXPECT_TRUE(palm.menungguDisiram);
  EXPECT_FALSE(palm.isGrowing);
  EXPECT_TRUE(Shown(palm.seedlingObject));
  EXPECT_TRUE(Shown(palm.waterIconObject));

  palm.Siram();
  EXPECT_FALSE(Shown(palm.waterIconObject));
  EXPECT_FALSE(palm.isGrowing);  // seen on the next frame
  Step();
  EXPECT_TRUE(palm.isGrowing);
  EXPECT_FALSE(palm.menungguDisiram);
  EXPECT_FALSE(Shown(palm.seedlingObject));
  EXPECT_TRUE(Shown(palm.treeObject));
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] === MEMULAI PERTUMBUHAN POHON SAWIT ==="));
  // The trunk reports the preset's 7 minutes and not the template's 10, because the first frame
  // has long passed by the time this growth begins.
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] Trunk: Memulai pertumbuhan (7 menit)"));
}

TEST_F(PalmTreeGrowthTest, ASeedlingWateredDuringItsTimerGoesStraightIntoGrowth) {
  PalmTreeGrowth& palm = MakeStartedPalm();
  palm.StartGrowing();
  RunFor(10);
  palm.Siram();
  // Watering at 10 s does not shorten the timer: at 29.9 s the seedling phase still runs, and at
  // 30.1 s growth starts without a wait in between.
  RunFor(19.9);
  EXPECT_TRUE(palm.isInSeedlingPhase);
  RunFor(0.2);
  EXPECT_FALSE(palm.menungguDisiram);
  EXPECT_TRUE(palm.isGrowing);
  EXPECT_FALSE(log().ContainsPart("Menunggu disiram"));
}

TEST_F(PalmTreeGrowthTest, StartingATreeThatRunsIsRefused) {
  PalmTreeGrowth& palm = MakeStartedPalm();
  palm.StartGrowing();
  RunFor(5);
  palm.StartGrowing();
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[PalmTreeGrowth] Pertumbuhan sudah berjalan!"));
  EXPECT_NEAR(palm.seedlingElapsedTime, 5.0f, 0.05f);  // the timer was not restarted
}

// --- Trunk and crown ------------------------------------------------------------------------

TEST_F(PalmTreeGrowthTest, TrunkAndCrownRiseOnAnEasedCurveAndEndExactly) {
  PalmTreeGrowth& palm = MakeStartedPalm([](PalmTreeGrowth& g) { g.useSeedlingPhase = false; });
  palm.StartGrowing();
  EXPECT_TRUE(palm.isGrowing);

  // Half the rise is done at t = 0.293 of the 7 minutes; three quarters at t = 0.5.
  RunFor(0.2929 * 420);
  // The curve is 1 - (1 - t)^2. At t = 0.2929 that is 1 - 0.7071^2 = 0.5, so the root stands at
  // -1.12 + 1.91 = 0.79.
  EXPECT_NEAR(RootY(palm), -1.12f + 3.82f * 0.5f, 0.01f);
  EXPECT_NEAR(CrownScale(palm), 0.2f + 0.8f * 0.5f, 0.01f);
  // Tops the run up to 210 s, t = 0.5, where the curve gives 0.75: -1.12 + 3.82 * 0.75 = 1.745 for
  // the root and 0.2 + 0.8 * 0.75 = 0.8 for the crown. Progress and remaining time follow the
  // clock and not the curve, so they read one half and 3.5 minutes.
  RunFor(210 - 0.2929 * 420);
  EXPECT_NEAR(RootY(palm), 1.745f, 0.01f);
  EXPECT_NEAR(CrownScale(palm), 0.8f, 0.01f);
  EXPECT_NEAR(palm.GetTrunkProgress(), 0.5f, 0.001f);
  EXPECT_NEAR(palm.GetRemainingTimeMinutes(), 3.5f, 0.01f);
  EXPECT_FALSE(palm.growthComplete);

  RunFor(210.1);
  // Compared exactly, not within a tolerance: the last step has to land on the end pose itself,
  // with no rounding left over from the curve.
  EXPECT_EQ(RootY(palm), 2.7f);
  EXPECT_EQ(CrownScale(palm), 1.0f);
  EXPECT_TRUE(palm.growthComplete);
  EXPECT_FALSE(palm.isGrowing);
  EXPECT_TRUE(palm.trunkFinished && palm.leavesFinished);
  EXPECT_EQ(palm.GetRemainingTimeMinutes(), 0.0f);
  // Trunk and crown finish as two separate parts, yet completion must be announced once.
  EXPECT_EQ(log().Count("[PalmTreeGrowth] === PERTUMBUHAN UTAMA SELESAI ==="), 1);
  EXPECT_FALSE(palm.activeFruits.empty());  // the first fruit set grows now
}

TEST_F(PalmTreeGrowthTest, TheRisingTrunkTakesFewSmallStepsThatStayOnTheCurve) {
  PalmTreeGrowth& palm = MakeStartedPalm([](PalmTreeGrowth& g) { g.useSeedlingPhase = false; });
  palm.StartGrowing();
  RunFor(100);
  int moves = 0;
  float last = RootY(palm);
  float worst = 0;
  for (int frame = 0; frame < 600; ++frame) {
    Step();
    // The ideal height is worked out from the palm's own progress, so `worst` measures only how
    // far the trunk lags behind its curve between moves.
    const float eased = -1.12f + 3.82f * (1 - std::pow(1 - palm.GetTrunkProgress(), 2.0f));
    worst = std::max(worst, std::fabs(RootY(palm) - eased));
    if (RootY(palm) != last) ++moves;
    last = RootY(palm);
  }
  // A rise of about 0.23 mm a frame: the collider moves every ninth frame or so, not every frame.
  EXPECT_LT(worst, 0.0021f);
  // With one move in about nine frames, 600 frames give some 67 moves. The limits leave room on
  // both sides but rule out a trunk that moves every frame or hardly at all.
  EXPECT_GT(moves, 40);
  EXPECT_LT(moves, 100);
}

TEST_F(PalmTreeGrowthTest, ALongFrameEndsTheGrowthExactlyAtItsEndPose) {
  PalmTreeGrowth& palm = MakeStartedPalm();
  // Leaves 0.05 s of the 420 s. The frame of 0.3 s then runs past the end by about 0.25 s, and the
  // pose must still be the end pose and not a point beyond it.
  palm.ResumeTreeGrowth(419.95f, 419.95f, {});
  Step(0.3);
  Step(0.3);
  EXPECT_EQ(RootY(palm), 2.7f);
  EXPECT_EQ(CrownScale(palm), 1.0f);
  EXPECT_TRUE(palm.growthComplete);
}

TEST_F(PalmTreeGrowthTest, EachRoutineReadsItsDurationWhenItStarts) {
  // Growth that begins before the first frame runs on the template's durations (10 minutes),
  // not on the preset's 7 that the first frame applies.
  PalmTreeGrowth& palm = MakePalm([](PalmTreeGrowth& g) { g.useSeedlingPhase = false; });
  palm.StartGrowing();
  // 421 s is just past the preset's 420 s, so a palm that had taken over the new duration would be
  // complete here. The further 180 s bring it to 601 s, just past the template's 600 s.
  RunFor(421);
  EXPECT_FALSE(palm.growthComplete);
  RunFor(180);
  EXPECT_TRUE(palm.growthComplete);
}

TEST_F(PalmTreeGrowthTest, WhenTrunkAndCrownTakeDifferentTimesGrowthCompletesWithTheSlower) {
  PalmTreeGrowth& palm = MakeStartedPalm([](PalmTreeGrowth& g) {
    g.growthPreset = static_cast<GrowthPreset>(9);  // keeps the durations below
    g.useSeedlingPhase = false;
    g.trunkGrowthDuration = 1;
    g.leafGrowthDuration = 2;
  });
  palm.StartGrowing();
  // 61 s is past the trunk's 60 s but only halfway through the crown's 120 s. The next 60 s take
  // it to 121 s, when both are done.
  RunFor(61);
  EXPECT_TRUE(palm.trunkFinished);
  EXPECT_FALSE(palm.growthComplete);
  EXPECT_TRUE(palm.isGrowing);
  RunFor(60);
  EXPECT_TRUE(palm.growthComplete);
  EXPECT_EQ(log().Count("[PalmTreeGrowth] === PERTUMBUHAN UTAMA SELESAI ==="), 1);
}

TEST_F(PalmTreeGrowthTest, WithoutACrownTheTreeWarnsAndStaysGrowing) {
  PalmTreeGrowth& palm = MakeStartedPalm([](PalmTreeGrowth& g) {
    g.leafObject = nullptr;
    g.useSeedlingPhase = false;
  });
  palm.StartGrowing();
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[PalmTreeGrowth] leafObject tidak di-assign!"));
  // 430 s is past the 420 s of the trunk, which does finish. Completion needs the crown as well,
  // and that has no object to grow.
  RunFor(430, 0.1);
  EXPECT_TRUE(palm.trunkFinished);
  EXPECT_TRUE(palm.isGrowing);
  EXPECT_FALSE(palm.growthComplete);
}

// --- Stop and reset --------------------------------------------------------------------------

TEST_F(PalmTreeGrowthTest, StoppingLeavesTheTreeWhereItStood) {
  PalmTreeGrowth& seedling = MakeStartedPalm();
  seedling.StartGrowing();
  RunFor(10);
  seedling.StopGrowing();
  EXPECT_FALSE(seedling.isInSeedlingPhase);
  EXPECT_TRUE(Shown(seedling.seedlingObject));
  // Longer than the 30 s seedling timer, so a timer that had survived the stop would show up as
  // waiting or growing.
  RunFor(40);
  EXPECT_FALSE(seedling.menungguDisiram || seedling.isGrowing);  // not started
  seedling.StartGrowing();
  EXPECT_TRUE(seedling.isInSeedlingPhase);  // it can be started again

  PalmTreeGrowth& growing = MakeStartedPalm([](PalmTreeGrowth& g) { g.useSeedlingPhase = false; });
  growing.StartGrowing();
  RunFor(100);
  growing.StopGrowing();
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] Pertumbuhan dihentikan"));
  const float y = RootY(growing);
  const float crown = CrownScale(growing);
  // Together with the first 100 s this passes the 420 s a full growth takes. Any routine still
  // alive would have moved the trunk or the crown by now.
  RunFor(400, 0.1);
  EXPECT_EQ(RootY(growing), y);
  EXPECT_EQ(CrownScale(growing), crown);
  EXPECT_FALSE(growing.isGrowing || growing.growthComplete);
}

TEST_F(PalmTreeGrowthTest, StoppingDuringTheWaitForWaterEndsTheWait) {
  PalmTreeGrowth& palm = MakeStartedPalm();
  palm.StartGrowing();
  RunFor(31);
  ASSERT_TRUE(palm.menungguDisiram);
  palm.StopGrowing();
  EXPECT_FALSE(palm.menungguDisiram);
  // Water is what the wait was looking for, so a wait still running would react to it in the
  // frames that follow.
  palm.Siram();
  RunFor(5);
  EXPECT_FALSE(palm.isGrowing);  // no leftover wait starts growth
}

TEST_F(PalmTreeGrowthTest, ResetOfARipeTreeLeavesAnUnplantedTreeThatGrowsAgainFromTheSeedling) {
  PalmTreeGrowth& palm = MakeStartedPalm();
  GrowRipe(palm);
  ASSERT_TRUE(palm.IsReadyToHarvest());
  ASSERT_TRUE(Shown(palm.harvestUIParent));

  palm.ResetTree();
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] Pohon di-reset ke kondisi awal"));
  EXPECT_FALSE(Shown(palm.harvestUIParent));
  EXPECT_FLOAT_EQ(RootY(palm), -1.12f);
  EXPECT_FLOAT_EQ(CrownScale(palm), 0.2f);
  EXPECT_FALSE(palm.growthComplete || palm.isReadyToHarvest || palm.hasBeenHarvested || palm.sudahDisiram);
  EXPECT_EQ(palm.GetTrunkProgress(), 0.0f);
  EXPECT_EQ(palm.GetLeavesProgress(), 0.0f);
  EXPECT_TRUE(palm.activeFruits.empty());

  palm.StartGrowing();
  EXPECT_TRUE(palm.isInSeedlingPhase);
}

// A stop pauses a harvested tree's regrowth; it never leaves a tree that cannot fruit again.
TEST_F(PalmTreeGrowthTest, AStoppedHarvestedTreeRegrowsWhenItGrowsAgain) {
  PalmTreeGrowth& palm = MakeStartedPalm();
  // The restart further down goes through the seedling timer again, and without water the palm
  // would be held there instead of taking up its regrowth.
  palm.Siram();  // as every tree that grew up was
  GrowRipe(palm);
  ASSERT_GT(palm.HarvestFruits(), 0);
  RunFor(240, 0.1);
  palm.StopGrowing();
  // As long as a whole regrowth. If the stopped time counted, the fruit would be back already; the
  // elapsed time must stay at 240 s.
  RunFor(600, 0.1);  // nothing counts while it is stopped
  EXPECT_TRUE(palm.hasBeenHarvested);
  EXPECT_TRUE(palm.isRegrowingFruit);
  EXPECT_TRUE(palm.activeFruits.empty());
  EXPECT_NEAR(palm.fruitRegrowElapsedTime, 240, 0.2f);

  // Started again: the seedling timer, then the grown tree takes up the rest of its regrowth.
  palm.StartGrowing();
  // The seedling timer takes 30 s of this, so about 0.5 s goes to the regrowth, which continues
  // from 240 s.
  RunFor(30.5, 0.1);
  EXPECT_TRUE(palm.growthComplete);
  // 240 + 0.5 + 358 is about 598.5 s, just short of the 600 s regrowth. The 3 s after it carry the
  // count past the end, and a new set starts.
  RunFor(358, 0.1);
  EXPECT_TRUE(palm.activeFruits.empty());
  RunFor(3, 0.1);
  EXPECT_FALSE(palm.isRegrowingFruit);
  EXPECT_FALSE(palm.activeFruits.empty());
  RunFor(SlowestFruitLeft(palm) + 0.5, 0.1);
  EXPECT_TRUE(palm.IsReadyToHarvest());
}

// Every routine a tree runs ends with a stop or reset: nothing left over marks the tree ripe,
// grows a second fruit set or counts regrowth twice.
TEST_F(PalmTreeGrowthTest, ResetDuringFruitingOrRegrowthLeavesNoRoutineBehind) {
  PalmTreeGrowth& fruiting = MakeStartedPalm();
  GrowAtOnce(fruiting);
  ASSERT_TRUE(fruiting.IsFruitSetGrowing());
  // Read before the reset, which empties the fruit set and with it the times this is worked out
  // from.
  const float left = SlowestFruitLeft(fruiting);
  fruiting.ResetTree();
  RunFor(left + 5, 0.1);
  EXPECT_FALSE(fruiting.isReadyToHarvest);
  EXPECT_FALSE(Shown(fruiting.harvestUIParent));
  // This check must stay ahead of the second palm, because that one ripens and writes the same
  // line into the shared log.
  EXPECT_FALSE(log().ContainsPart("Pohon siap dipanen"));

  PalmTreeGrowth& regrowing = MakeStartedPalm();
  GrowRipe(regrowing);
  ASSERT_GT(regrowing.HarvestFruits(), 0);
  RunFor(60);
  // Stop and reset in a row, so the regrowth must survive neither. The 700 s that follow are
  // longer than a full regrowth.
  regrowing.StopGrowing();
  regrowing.ResetTree();
  RunFor(700, 0.1);
  EXPECT_EQ(regrowing.fruitRegrowElapsedTime, 0.0f);
  EXPECT_TRUE(regrowing.activeFruits.empty());
  EXPECT_FALSE(log().Contains("[PalmTreeGrowth] Buah mulai tumbuh kembali!"));
}

// --- Fruit ---------------------------------------------------------------------------------

TEST_F(PalmTreeGrowthTest, FruitSetSizesFollowThePresetAndTheCrown) {
  struct Row {
    FruitCountPreset preset;
    int slots, least, most;
  };
  // The number of fruit objects caps both ends of the preset's range: Medium asks for 3 to 5, but
  // three objects always give 3 and a single object gives 1.
  const Row rows[] = {{FruitCountPreset::Medium, 12, 3, 5},
                      {FruitCountPreset::Medium, 3, 3, 3},
                      {FruitCountPreset::Medium, 1, 1, 1},
                      {FruitCountPreset::VeryLow, 12, 1, 2},
                      {FruitCountPreset::VeryHigh, 12, 5, 8}};
  for (const Row& row : rows) {
    PalmTreeGrowth& palm = MakeStartedPalm([&](PalmTreeGrowth& g) {
      WithFruitSlots(row.slots)(g);
      g.fruitCountPreset = row.preset;
      g.showDebug = false;
    });
    constexpr int kTrials = 400;
    std::map<int, int> seen;
    for (int i = 0; i < kTrials; ++i) {
      // Each reset and regrowth draws a new set without a frame between them, so 400 draws take no
      // simulated time.
      palm.ResetTree();
      GrowAtOnce(palm);
      ++seen[palm.GetActiveFruitCount()];
    }
    const int sizes = row.most - row.least + 1;
    EXPECT_EQ(static_cast<int>(seen.size()), sizes) << row.slots << " slots";
    for (const auto& [size, times] : seen) {
      EXPECT_GE(size, row.least);
      EXPECT_LE(size, row.most);
      // The arithmetic is whole-number. For Medium with three sizes, 400 / 3 = 133, times 3 is
      // 399, divided by 4 is 99, so each size must turn up more than 99 times. The fixture's fixed
      // seed keeps the counts the same from run to run.
      EXPECT_GT(times, kTrials / sizes * 3 / 4) << size << " of " << row.least << ".." << row.most;  // about even
    }
  }
}

TEST_F(PalmTreeGrowthTest, AFruitStaysInvisibleThenSwellsOnABackEaseHeldAtItsEndScale) {
  // With a single fruit object the set is always that one, so its index is known.
  PalmTreeGrowth& palm = MakeStartedPalm(WithFruitSlots(1));
  GrowAtOnce(palm);
  const Ref<GameObject> fruit = palm.fruitsList[0];
  float elapsed = 0, total = 0;
  ASSERT_TRUE(palm.GetFruitGrowth(0, elapsed, total));
  EXPECT_GE(total, 7 * 60.0f);  // Normal: 7 to 10 minutes
  EXPECT_LE(total, 10 * 60.0f);
  EXPECT_TRUE(Shown(fruit));

  // A fruit spends the first 70 percent of its time at scale zero and swells in the last 30
  // percent. With a total of 500 s that is 350 s hidden and 150 s of swelling.
  const double hidden = 0.7 * total;
  const double swell = 0.3 * total;
  RunFor(hidden - 1, 0.1);
  EXPECT_EQ(fruit->transform().localScale(), Vector3::zero());
  RunFor(1 + 0.2 * swell);
  // b(0.2) = 1 + 2.70158 * (-0.8)^3 + 1.70158 * (-0.8)^2 = 0.7058
  EXPECT_NEAR(fruit->transform().localScale().x, 2 * 0.7058f, 0.01f);
  // At x = 0.5 the curve gives 1 - 2.70158 * 0.125 + 1.70158 * 0.25 = 1.088, which would make the
  // scale about 2.18. It is held at 2, but the tree is not ripe until the full time has passed.
  RunFor(0.3 * swell);  // x = 0.5: past the top of the curve, held at the end scale
  EXPECT_EQ(fruit->transform().localScale(), (Vector3{2, 2, 2}));
  EXPECT_FALSE(palm.isReadyToHarvest);
  RunFor(0.5 * swell + 0.1);
  EXPECT_TRUE(palm.IsReadyToHarvest());
  ASSERT_TRUE(palm.GetFruitGrowth(0, elapsed, total));
  EXPECT_EQ(elapsed, total);
}

TEST_F(PalmTreeGrowthTest, TheTreeIsRipeWhenItsSlowestFruitHasGrownAndTheLabelShowsTheSetSize) {
  PalmTreeGrowth& palm = MakeStartedPalm();
  GrowAtOnce(palm);
  const int fruits = palm.GetActiveFruitCount();
  const float slowest = SlowestFruitLeft(palm);
  // Stops half a second before the slowest fruit is done; the run of 1 s after it ends half a
  // second past that point. Fruits that finished earlier must not make the tree ripe.
  RunFor(slowest - 0.5);
  EXPECT_FALSE(palm.isReadyToHarvest);
  EXPECT_FALSE(Shown(palm.harvestUIParent));
  RunFor(1);
  EXPECT_TRUE(palm.IsReadyToHarvest());
  EXPECT_TRUE(Shown(palm.harvestUIParent));
  EXPECT_EQ(palm.fruitCountText3D->text, std::to_string(fruits));
  EXPECT_EQ(palm.fruitIconRenderer->sprite, palmgrove::kFruitIconSprite);
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] Pohon siap dipanen! Jumlah buah: " + std::to_string(fruits)));
  for (const auto& fruit : palm.activeFruits) EXPECT_EQ(fruit->transform().localScale(), (Vector3{2, 2, 2}));
}

TEST_F(PalmTreeGrowthTest, AHarvestLeavesOneBunchPerFruitAtItsPlaceAndSizeThenTheFruitRegrows) {
  PalmTreeGrowth& palm = MakePalm(
      [](PalmTreeGrowth& g) {
        g.fruitCountPreset = static_cast<FruitCountPreset>(9);  // keeps the counts below
        g.minFruitCount = g.maxFruitCount = 4;
      },
      {3, 0, -2});
  Step();
  GrowRipe(palm);
  ASSERT_EQ(palm.GetActiveFruitCount(), 4);
  // Places, sizes and turns are taken down before the harvest, which hides the fruits and empties
  // the active set.
  std::vector<Vector3> places, sizes;
  std::vector<Quaternion> turns;
  for (const auto& fruit : palm.activeFruits) {
    places.push_back(fruit->transform().position());
    sizes.push_back(fruit->transform().lossyScale());
    turns.push_back(fruit->transform().rotation());
  }
  const std::vector<Ref<GameObject>> harvestedFruits = palm.activeFruits;

  EXPECT_EQ(palm.HarvestFruits(), 4);
  const std::vector<GameObject*> bunches = Bunches();
  ASSERT_EQ(bunches.size(), 4u);
  // Bunch i is compared with fruit i, so this relies on the tag search returning the bunches in
  // the order they were dropped.
  for (std::size_t i = 0; i < bunches.size(); ++i) {
    EXPECT_EQ(bunches[i]->transform().parent(), nullptr);
    EXPECT_NEAR(Vector3::Distance(bunches[i]->transform().position(), places[i]), 0, 1e-4f);
    EXPECT_LT(Quaternion::Angle(bunches[i]->transform().rotation(), turns[i]), 0.01f);
    // A bunch has no parent, so its local scale is its size in the world and must equal the
    // fruit's size under all its parents.
    EXPECT_EQ(bunches[i]->transform().localScale(), sizes[i]);
    ASSERT_NE(bunches[i]->GetComponent<Collider>(), nullptr);
    EXPECT_TRUE(bunches[i]->GetComponent<Collider>()->isActiveAndEnabled());
    EXPECT_NE(bunches[i]->GetComponent<Rigidbody>(), nullptr);
  }
  for (const auto& fruit : harvestedFruits) EXPECT_FALSE(Shown(fruit));
  EXPECT_FALSE(Shown(palm.harvestUIParent));
  EXPECT_TRUE(palm.hasBeenHarvested && palm.isRegrowingFruit);
  EXPECT_FALSE(palm.IsReadyToHarvest());
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] Dipanen 4 buah! Buah akan tumbuh kembali dalam 10 menit."));

  // Nothing is left to take until the fruit has grown back.
  EXPECT_EQ(palm.HarvestFruits(), 0);
  EXPECT_EQ(Bunches().size(), 4u);
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] Tidak ada buah untuk dipanen!"));

  // 599 s of the 10 minutes: the crown must still be empty. The 1.5 s after it pass the 600 s
  // mark, where the harvested state is cleared and a new set of 4 starts.
  RunFor(599, 0.1);
  EXPECT_TRUE(palm.isRegrowingFruit);
  EXPECT_TRUE(palm.activeFruits.empty());
  EXPECT_FALSE(Shown(palm.harvestUIParent));
  RunFor(1.5);
  EXPECT_FALSE(palm.isRegrowingFruit || palm.hasBeenHarvested);
  EXPECT_EQ(palm.fruitRegrowElapsedTime, 0.0f);
  EXPECT_EQ(palm.GetActiveFruitCount(), 4);
  EXPECT_TRUE(palm.IsFruitSetGrowing());
  EXPECT_EQ(log().Count("[PalmTreeGrowth] Buah mulai tumbuh kembali!"), 1);
}

TEST_F(PalmTreeGrowthTest, AFullCrownDropsItsBunchesToTheFootOfTheTreeWhereTheyRest) {
  LayFarmGround();
  PalmTreeGrowth& palm = MakePalm(
      [](PalmTreeGrowth& g) {
        g.fruitCountPreset = static_cast<FruitCountPreset>(9);  // keeps the counts below
        g.minFruitCount = g.maxFruitCount = palmgrove::kPalmFruitSlots;
      },
      kClearOfProps);
  Step();
  GrowRipe(palm);
  ASSERT_EQ(palm.GetActiveFruitCount(), palmgrove::kPalmFruitSlots);
  std::vector<Vector3> places;
  for (const auto& fruit : palm.activeFruits) places.push_back(fruit->transform().position());

  EXPECT_EQ(palm.HarvestFruits(), palmgrove::kPalmFruitSlots);
  const std::vector<GameObject*> bunches = Bunches();
  ASSERT_EQ(bunches.size(), places.size());
  // Half a second of free fall covers roughly 1.2 m, so a drop of more than 1 m tells a falling
  // bunch from one caught on the crown or on its neighbours.
  RunFor(0.5);
  for (std::size_t i = 0; i < bunches.size(); ++i) {
    EXPECT_LT(bunches[i]->transform().position().y, places[i].y - 1) << "still in the crown: " << i;
  }
  RunFor(10);  // a heap of twelve bunches takes some seconds to stop shifting
  // A full crown lands in a heap at the foot of the tree: each bunch lies still on the ground
  // or on a bunch lying there, none inside the trunk and none flung across the field.
  const Vector3 base = palm.transform().position();
  for (std::size_t i = 0; i < bunches.size(); ++i) {
    const float bottom = bunches[i]->GetComponent<Collider>()->bounds().min().y;
    EXPECT_GT(bottom, -0.02f) << i;
    // The bottom of a bunch may be up to 0.5 above the ground, which leaves room for one that came
    // to rest on another.
    EXPECT_LT(bottom, 0.5f) << i;
    EXPECT_LT(bunches[i]->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f) << i;
    // Only the horizontal distance from the trunk's axis counts: more than 0.3 keeps a bunch out
    // of the trunk, and less than 2.5 keeps it at the foot of the tree.
    Vector3 fromAxis = bunches[i]->transform().position() - base;
    fromAxis.y = 0;
    EXPECT_GT(fromAxis.magnitude(), 0.3f) << i;
    EXPECT_LT(fromAxis.magnitude(), 2.5f) << i;
  }
}

TEST_F(PalmTreeGrowthTest, AHarvestSwitchesOnTheColliderOfABunchTemplateThatKeepsItOff) {
  LayFarmGround();
  const Template idle{"IdleBunch", [](GameObject& root) {
                        root.SetTag("buah");
                        root.AddComponent<BoxCollider>([](BoxCollider& c) {
                          c.size = {0.2f, 0.25f, 0.2f};
                          // With its collider off a bunch would fall through the ground, so the
                          // check that it rests there passes only if the harvest has switched it
                          // on.
                          c.SetEnabled(false);
                        });
                        root.AddComponent<Rigidbody>();
                      }};
  PalmTreeGrowth& palm = MakePalm([&](PalmTreeGrowth& g) { g.fallenFruitPrefab = idle; }, kClearOfProps);
  Step();
  GrowRipe(palm);
  const int fruits = palm.HarvestFruits();
  ASSERT_GT(fruits, 0);
  ASSERT_EQ(static_cast<int>(Bunches().size()), fruits);
  RunFor(4);
  for (GameObject* bunch : Bunches()) ExpectRestingOnGround(*bunch);
}

TEST_F(PalmTreeGrowthTest, ABunchFromAnInvisibleFruitTakesTheEndScaleAndTheTakenSetNeverRipens) {
  // The harvest comes before the fruits have swollen, so their own scale is 0. This end scale of
  // 0.004 is tiny as well, and the bunches come out at 0.01, the smallest size a bunch gets.
  PalmTreeGrowth& palm = MakeStartedPalm([](PalmTreeGrowth& g) { g.fruitEndScale = 0.004f; });
  GrowAtOnce(palm);
  const int fruits = palm.GetActiveFruitCount();
  // Taken before the harvest, while the set still exists. The run below goes past the moment this
  // set would have ripened.
  const float left = SlowestFruitLeft(palm);
  EXPECT_EQ(palm.HarvestFruits(), fruits);  // callers test ripeness; the harvest itself does not
  const std::vector<GameObject*> bunches = Bunches();
  ASSERT_EQ(static_cast<int>(bunches.size()), fruits);
  for (GameObject* bunch : bunches) EXPECT_EQ(bunch->transform().localScale(), (Vector3{0.01f, 0.01f, 0.01f}));
  palm.fruitRegrowDuration = 60;
  RunFor(left + 1, 0.1);
  EXPECT_FALSE(palm.isReadyToHarvest);
  EXPECT_FALSE(log().ContainsPart("Pohon siap dipanen"));
}

TEST_F(PalmTreeGrowthTest, WithoutABunchTemplateTheHarvestStillCountsHidesAndRegrows) {
  PalmTreeGrowth& palm = MakeStartedPalm([](PalmTreeGrowth& g) { g.fallenFruitPrefab = {}; });
  GrowRipe(palm);
  const int fruits = palm.GetActiveFruitCount();
  EXPECT_EQ(palm.HarvestFruits(), fruits);
  EXPECT_TRUE(Bunches().empty());
  // The message is written once per fruit, not once per harvest, so its count equals the number of
  // fruits taken.
  EXPECT_EQ(log().Count("[PalmTreeGrowth] Fallen fruit prefab tidak di-assign. Buah jatuh tidak di-spawn."), fruits);
  EXPECT_TRUE(palm.isRegrowingFruit);
}

// A palm without its own bunch template drops the save manager's, when there is one; the first
// save manager is the one that counts.
TEST_F(PalmTreeGrowthTest, WithoutItsOwnTemplateAHarvestDropsTheSaveManagersBunches) {
  const Template marked{"SavedBunch", [](GameObject& root) {
                          root.SetTag("buah");
                          root.AddComponent<BoxCollider>();
                        }};
  GameObject* saves = CreateGameObject("SaveManager");
  saves->AddComponent<palmgrove::SaveManager>([&](palmgrove::SaveManager& s) { s.fallenFruitPrefab = marked; });
  Ref<GameObject> second(CreateGameObject("SaveManager2"));
  second->AddComponent<palmgrove::SaveManager>();
  // The surplus manager is removed in this frame, and its reference turns false. It has no bunch
  // template, so the names checked at the end also show that the first manager was used.
  Step();
  EXPECT_FALSE(second);
  PalmTreeGrowth& palm = MakeStartedPalm([](PalmTreeGrowth& g) { g.fallenFruitPrefab = {}; });
  GrowRipe(palm);
  const int fruits = palm.HarvestFruits();
  ASSERT_GT(fruits, 0);
  const std::vector<GameObject*> bunches = Bunches();
  ASSERT_EQ(static_cast<int>(bunches.size()), fruits);
  for (GameObject* bunch : bunches) EXPECT_EQ(bunch->name, "SavedBunch(Clone)");
}

// The palm's own setting switches the sway of its fronds, on the root or else on a child, when
// the tree starts and again when it has grown.
TEST_F(PalmTreeGrowthTest, TheLeafSwayFollowsThePalmsSetting) {
  // The fronds are added during setup, as a child of the root, so the sway component is there
  // before the palm's first frame looks for it.
  PalmTreeGrowth& palm = MakePalm([](PalmTreeGrowth& g) {
    g.enablePalmLeavesSwaying = false;
    GameObject* fronds = CreateGameObject("Fronds");
    fronds->transform().SetParent(&g.transform(), false);
    fronds->AddComponent<palmgrove::PalmLeavesSwaying>();
  });
  auto* sway = palm.GetComponentInChildren<palmgrove::PalmLeavesSwaying>();
  ASSERT_TRUE(sway && sway->enabled());
  Step();
  EXPECT_FALSE(sway->enabled());
  // Switched on by hand so that the next check proves the setting is applied a second time when
  // growth completes, not merely left over from the start.
  sway->SetEnabled(true);
  GrowAtOnce(palm);
  EXPECT_FALSE(sway->enabled());
  palm.enablePalmLeavesSwaying = true;
  // A grown tree has to be reset first, so that growing it completes once more and applies the
  // changed setting.
  palm.ResetTree();
  GrowAtOnce(palm);
  EXPECT_TRUE(sway->enabled());
}

TEST_F(PalmTreeGrowthTest, ACrownWithoutFruitObjectsStaysCompleteWithoutFruit) {
  PalmTreeGrowth& palm = MakeStartedPalm(WithFruitSlots(0));
  GrowAtOnce(palm);
  EXPECT_TRUE(palm.growthComplete);
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[PalmTreeGrowth] Tidak ada buah di fruitsList!"));
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] Tidak ada buah aktif untuk ditumbuhkan"));
  RunFor(5);
  EXPECT_FALSE(palm.isReadyToHarvest);
  EXPECT_EQ(palm.HarvestFruits(), 0);
}

TEST_F(PalmTreeGrowthTest, AFruitDestroyedWhileGrowingDoesNotHoldUpTheRest) {
  PalmTreeGrowth& palm = MakeStartedPalm();
  GrowAtOnce(palm);
  ASSERT_GE(palm.GetActiveFruitCount(), 3);
  Destroy(palm.activeFruits[0].get());
  // The frame lets the destruction take effect before the remaining time is measured.
  Step();
  RunFor(SlowestFruitLeft(palm) + 0.5, 0.1);
  EXPECT_TRUE(palm.IsReadyToHarvest());
}

TEST_F(PalmTreeGrowthTest, TheLabelRefreshFollowsTheCullingFlagAndFallsBackToACanvasLabel) {
  PalmTreeGrowth& palm = MakeStartedPalm();
  GrowRipe(palm);
  // A marker that any refresh would overwrite, so an unchanged label proves that none took place.
  palm.fruitCountText3D->text = "?";
  palm.SetOptimizedUpdateActive(false);
  Step();
  EXPECT_EQ(palm.fruitCountText3D->text, "?");  // out of view: no refresh
  palm.SetOptimizedUpdateActive(true);
  Step();
  EXPECT_EQ(palm.fruitCountText3D->text, std::to_string(palm.GetActiveFruitCount()));

  GameObject* canvasObject = CreateGameObject("HarvestCanvas");
  Canvas* canvas = canvasObject->AddComponent<Canvas>();
  // Without a label object of its own, this palm uses the canvas in its place: hidden by the first
  // frame, shown when the fruit is ripe and hidden again by the harvest.
  PalmTreeGrowth& other = MakeStartedPalm([&](PalmTreeGrowth& g) {
    g.harvestUIParent = nullptr;
    g.harvestUICanvas = canvas;
  });
  EXPECT_FALSE(canvasObject->activeSelf());
  GrowRipe(other);
  EXPECT_TRUE(canvasObject->activeSelf());
  other.HarvestFruits();
  EXPECT_FALSE(canvasObject->activeSelf());
}

}  // namespace
