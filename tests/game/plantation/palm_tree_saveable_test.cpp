/*
 * Checks that a palm's growth state survives being written to a save record and read back, and
 * that each phase then runs for just the time it had left. Many tests build a record by hand, give
 * it to a fresh palm before its first frame, and run time to just before and just after the phase
 * should end. Others export from a live palm or apply a record to one already busy. The phases
 * follow one another: seedling, waiting for water, growth of trunk and crown, a growing fruit set,
 * ripe, and regrowth after a harvest. Contradictory, incomplete and out-of-range records go
 * through the same import.
 */
#include "game/plantation/palm_tree_saveable.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "palm_test_support.h"

namespace {

using namespace palm_testing;
using palmgrove::FarmSaveSystem::FruitSaveData;
using palmgrove::FarmSaveSystem::PalmTreeSaveData;

// The record helpers build on each other: Record is a tree that has not started, Grown turns it
// into a fully grown one, and Fruit makes one entry of its set. A test then sets only the flags
// and seconds its phase needs.
class PalmTreeSaveableTest : public PalmTest {
 protected:
  // A palm made for a load: it receives the record before its first frame, as a load does.
  PalmTreeGrowth& LoadPalm(const PalmTreeSaveData& data) {
    PalmTreeGrowth& palm = MakePalm();
    Saveable(palm).ImportSaveData(data);
    return palm;
  }

  // The result is dereferenced unchecked, so the palm must already carry the component.
  static PalmTreeSaveable& Saveable(PalmTreeGrowth& palm) { return *palm.GetComponent<PalmTreeSaveable>(); }

  static PalmTreeSaveData Record(const char* id = "tree_A1") {
    PalmTreeSaveData data;
    data.treeId = id;
    data.position = Vector3{4, -1.12f, 5};
    data.scale = Vector3{1, 1, 1};
    // The waiting times in the tests below rest on this preset: 30 s as a seedling, 420 s of trunk
    // and crown growth, and 600 s of regrowth. Another index here would shift their before and
    // after checks.
    data.growthPresetIndex = 2;
    data.fruitCountPresetIndex = 2;
    return data;
  }

  static PalmTreeSaveData Grown(std::vector<FruitSaveData> fruits) {
    PalmTreeSaveData data = Record();
    // 2.7 is the root's height at the end of growth, against -1.12 at its start. The 420 elapsed
    // seconds below are the full growth time, so position, progress and seconds agree.
    data.position = Vector3{4, 2.7f, 5};
    data.growthComplete = true;
    data.sudahDisiram = true;
    data.trunkProgress = data.leafProgress = 1;
    data.trunkElapsedSeconds = data.leafElapsedSeconds = 420;
    data.activeFruits = std::move(fruits);
    return data;
  }

  // Leaving out elapsed and total gives a fruit with progress but no seconds, which is the shape
  // of an older record.
  static FruitSaveData Fruit(int index, float progress, float elapsed = 0, float total = 0) {
    return FruitSaveData{index, true, progress, elapsed, total};
  }
};

TEST_F(PalmTreeSaveableTest, ATreeWithoutAnIdTakesOneFromItsWorldPosition) {
  // Each coordinate is taken in hundredths, with halves going to the even neighbour: 0.125 gives
  // 12.5 and so 12, 0.375 gives 37.5 and so 38, and 0.625 below gives 62.5 and so 62. Rounding
  // halves up would give 13 and 63, and so different ids for the same places.
  EXPECT_EQ(Saveable(MakePalm({}, {0.125f, 1.5f, 0.375f})).GetTreeId(), "tree_12_150_38");
  EXPECT_EQ(Saveable(MakePalm({}, {-2.5f, 0.625f, 10.005f})).GetTreeId(), "tree_-250_62_1000");

  GameObject* placed = nullptr;
  {
    BuildScope build;
    placed = Instantiate(palmgrove::PalmTreeTemplate(), {1, 0, 1});
    // The id is set while the palm is still being built, to show that one already present is not
    // replaced by one made from the position.
    placed->GetComponent<PalmTreeSaveable>()->treeId = "tree_editor";
  }
  PalmTreeSaveable& saveable = *placed->GetComponent<PalmTreeSaveable>();
  EXPECT_EQ(saveable.GetTreeId(), "tree_editor");
  saveable.showDebug = true;
  saveable.SetTreeId("tree_P7");
  EXPECT_EQ(saveable.GetTreeId(), "tree_P7");
  EXPECT_TRUE(log().Contains("[PalmTreeSaveable] Tree ID set to: tree_P7"));
}

TEST_F(PalmTreeSaveableTest, ExportHoldsTheLiveStateWithEachGrowingFruitsSeconds) {
  PalmTreeGrowth& palm =
      MakeStartedPalm([](PalmTreeGrowth& g) { g.growthPreset = PalmTreeGrowth::GrowthPreset::Fast; });
  palm.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  PalmTreeSaveable& saveable = Saveable(palm);
  saveable.showDebug = true;
  palm.StartGrowing();
  RunFor(12);
  PalmTreeSaveData seedling = saveable.ExportSaveData();
  EXPECT_TRUE(seedling.isInSeedlingPhase);
  EXPECT_NEAR(seedling.seedlingElapsedSeconds, 12, 0.05f);
  EXPECT_EQ(seedling.growthPresetIndex, 1);
  EXPECT_EQ(seedling.fruitCountPresetIndex, 2);
  EXPECT_EQ(seedling.scale.ToVector3(), (Vector3{1.5f, 1.5f, 1.5f}));
  EXPECT_EQ(seedling.position.ToVector3(), palm.transform().position());
  EXPECT_TRUE(log().Contains("[PalmTreeSaveable] Exported: tree_0_0_0 | Seedling Phase | Remaining: 18,0 sec"));

  // Watering 12 s in does not cut the seedling phase short: its other 18 s still run, and growth
  // then starts without a wait. The remaining 150 s are half of the 300 s this preset takes, hence
  // the 0.5 progress and the 2,5 minutes left.
  palm.Siram();
  RunFor(18 + 150);
  PalmTreeSaveData growing = saveable.ExportSaveData();
  EXPECT_TRUE(growing.isGrowing);
  EXPECT_TRUE(growing.sudahDisiram);
  EXPECT_NEAR(growing.trunkElapsedSeconds, 150, 0.1f);
  EXPECT_NEAR(growing.trunkProgress, 0.5f, 0.001f);
  EXPECT_NEAR(growing.leafProgress, 0.5f, 0.001f);
  EXPECT_TRUE(growing.activeFruits.empty());
  EXPECT_TRUE(
      log().Contains("[PalmTreeSaveable] Exported: tree_0_0_0 | Growing: True | TrunkProgress: 50% | "
                     "Remaining: 2,5 min"));

  // The extra 0.05 s carries the tree over the end of its growth, so that the fruit set has
  // started.
  RunFor(150.05);
  ASSERT_TRUE(palm.IsFruitSetGrowing());
  RunFor(100);
  const PalmTreeSaveData fruiting = saveable.ExportSaveData();
  ASSERT_EQ(static_cast<int>(fruiting.activeFruits.size()), palm.GetActiveFruitCount());
  // Progress is still 0 after 100 s, so only the saved seconds can tell such a fruit from one that
  // has just started.
  for (const FruitSaveData& f : fruiting.activeFruits) {
    EXPECT_TRUE(f.isActive);
    EXPECT_NEAR(f.elapsedSeconds, 100, 0.2f);
    EXPECT_GE(f.totalDuration, 5 * 60.0f);
    EXPECT_LE(f.totalDuration, 8 * 60.0f);
    EXPECT_EQ(f.growthProgress, 0.0f);  // still in its invisible part
  }
}

// --- Each saved phase resumes with the time it had left -------------------------------------

TEST_F(PalmTreeSaveableTest, ASeedlingResumesItsTimerAndThenWaitsForWaterAgain) {
  PalmTreeSaveData data = Record();
  data.isInSeedlingPhase = true;
  // 20 of the 30 seedling seconds are used up, so 10 remain. The runs below stop at 9.9 s and then
  // at 10.1 s, on either side of the end.
  data.seedlingElapsedSeconds = 20;
  PalmTreeGrowth& palm = LoadPalm(data);
  EXPECT_TRUE(palm.isInSeedlingPhase);
  EXPECT_TRUE(Shown(palm.seedlingObject));
  EXPECT_FALSE(Shown(palm.treeObject));
  EXPECT_NEAR(palm.GetRemainingSeedlingTime(), 10, 0.02f);
  // The checks above hold before any frame has run, so the import itself sets the phase and the
  // models. The water icon is looked at only after the first frame.
  Step();
  EXPECT_TRUE(Shown(palm.waterIconObject));
  RunFor(9.9);
  EXPECT_TRUE(palm.isInSeedlingPhase);
  RunFor(0.2);
  EXPECT_TRUE(palm.menungguDisiram);
  EXPECT_TRUE(Shown(palm.waterIconObject));
}

TEST_F(PalmTreeSaveableTest, ASeedlingSavedWaitingForWaterWaitsAgainAndGrowsAfterWatering) {
  PalmTreeSaveData data = Record();
  data.menungguDisiram = true;
  data.seedlingElapsedSeconds = 30;
  PalmTreeGrowth& palm = LoadPalm(data);
  Step();
  // The seedling time is already spent, so this wait shows that time alone does not move the tree
  // on. Only Siram does.
  RunFor(20);
  EXPECT_TRUE(palm.menungguDisiram);
  EXPECT_TRUE(Shown(palm.seedlingObject));
  EXPECT_TRUE(Shown(palm.waterIconObject));
  EXPECT_FALSE(palm.isGrowing);
  palm.Siram();
  Step();
  EXPECT_TRUE(palm.isGrowing);
  EXPECT_TRUE(Shown(palm.treeObject));
}

TEST_F(PalmTreeSaveableTest, ARecordBothWaitingAndWateredResumesGrowthInsteadOfFreezing) {
  // The two flags contradict each other. If waiting won, the tree would stand still although it
  // has been watered, so watered has to win.
  PalmTreeSaveData data = Record();
  data.menungguDisiram = true;
  data.sudahDisiram = true;
  PalmTreeGrowth& palm = LoadPalm(data);
  EXPECT_TRUE(palm.isGrowing);
  EXPECT_FALSE(palm.menungguDisiram);
  Step();
  EXPECT_FALSE(Shown(palm.waterIconObject));
  // The record holds no growth seconds, so growth starts from zero and needs the full 420 s.
  RunFor(421);
  EXPECT_TRUE(palm.growthComplete);
}

TEST_F(PalmTreeSaveableTest, AGrowingTreeContinuesOnTheEasedCurveFromItsSavedSeconds) {
  PalmTreeSaveData data = Record();
  data.isGrowing = true;
  data.sudahDisiram = true;
  data.trunkElapsedSeconds = data.leafElapsedSeconds = 210;
  data.trunkProgress = data.leafProgress = 0.5f;
  PalmTreeGrowth& palm = LoadPalm(data);
  // At once at the eased height for t = 0.5, not at the linear 0.79.
  EXPECT_NEAR(RootY(palm), 1.745f, 0.001f);
  // Half the time gives an eased share of 0.75. The root is at -1.12 + 3.82 x 0.75 = 1.745, and
  // the crown at 0.2 + 0.8 x 0.75 = 0.8.
  EXPECT_NEAR(CrownScale(palm), 0.8f, 0.001f);
  // The log shows the linear pose, -1.12 + 3.82 x 0.5 = 0.79. The load first applies the saved
  // progress as it stands, and the resumed growth then replaces it with the eased pose, so both
  // appear within one import.
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] Visual applied - Y: 0,79, LeafScale: 0,60"));
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] === MELANJUTKAN PERTUMBUHAN === Trunk: 50%, Leaves: 50%"));
  // 210 s are left of 420: the first run stops half a second short and the next goes half a second
  // past.
  RunFor(209.5);
  EXPECT_FALSE(palm.growthComplete);
  RunFor(1);
  EXPECT_EQ(RootY(palm), 2.7f);
  EXPECT_TRUE(palm.growthComplete);
}

TEST_F(PalmTreeSaveableTest, AFruitSetSavedWhileGrowingGoesOnFromEachFruitsSeconds) {
  // Three fruits of 480 s: one still invisible, one swelling, one grown.
  PalmTreeGrowth& palm = LoadPalm(Grown({Fruit(2, 0, 100, 480), Fruit(5, 0.9f, 360, 480), Fruit(8, 1, 480, 480)}));
  ASSERT_EQ(palm.GetActiveFruitCount(), 3);
  EXPECT_EQ(palm.fruitsList[2]->transform().localScale().x, 0.0f);
  EXPECT_NEAR(palm.fruitsList[5]->transform().localScale().x, PalmTreeGrowth::FruitScaleAt(360, 480, 2), 0.05f);
  EXPECT_EQ(palm.fruitsList[8]->transform().localScale().x, 2.0f);
  EXPECT_TRUE(palm.IsFruitSetGrowing());
  Step();
  RunFor(1);
  EXPECT_FALSE(palm.isReadyToHarvest);  // no early ripeness from the load's validation

  // The slowest fruit decides. Fruit 2 has 480 - 100 = 380 s to go; this run ends at about 379 s
  // and the next at about 381 s.
  RunFor(378, 0.1);
  EXPECT_FALSE(palm.isReadyToHarvest);
  RunFor(2);
  EXPECT_TRUE(palm.IsReadyToHarvest());
  EXPECT_EQ(palm.fruitCountText3D->text, "3");
  float elapsed = 0, total = 0;
  ASSERT_TRUE(palm.GetFruitGrowth(2, elapsed, total));
  // The saved duration is kept. A newly drawn one would move the moment the set ripens.
  EXPECT_EQ(total, 480.0f);
}

TEST_F(PalmTreeSaveableTest, ARipeTreeComesBackWithItsFruitsByIndexAndItsLabel) {
  PalmTreeSaveData data = Grown({Fruit(1, 1), Fruit(4, 1), Fruit(7, 1), Fruit(9, 1), Fruit(40, 1)});
  data.isReadyToHarvest = true;
  PalmTreeGrowth& palm = LoadPalm(data);
  Step();
  ASSERT_EQ(palm.GetActiveFruitCount(), 4);  // the index outside the crown is skipped
  for (int i = 0; i < static_cast<int>(palm.fruitsList.size()); ++i) {
    const bool expected = i == 1 || i == 4 || i == 7 || i == 9;
    EXPECT_EQ(Shown(palm.fruitsList[static_cast<std::size_t>(i)]), expected) << i;
    if (expected) {
      EXPECT_EQ(palm.fruitsList[static_cast<std::size_t>(i)]->transform().localScale().x, 2.0f);
    }
  }
  EXPECT_TRUE(palm.IsReadyToHarvest());
  EXPECT_TRUE(Shown(palm.harvestUIParent));
  EXPECT_EQ(palm.fruitCountText3D->text, "4");
  EXPECT_EQ(RootY(palm), 2.7f);
  EXPECT_EQ(palm.GetRemainingTimeMinutes(), 0.0f);
  // Harvesting shows that the restored set is a working one: the count and the bunches dropped
  // must both match the four fruits accepted, without the skipped index.
  EXPECT_EQ(palm.HarvestFruits(), 4);
  EXPECT_EQ(Bunches().size(), 4u);
}

TEST_F(PalmTreeSaveableTest, ARegrowingTreeShowsNewFruitWhenTheRestOfItsRegrowthHasPassed) {
  PalmTreeSaveData data = Grown({});
  data.hasBeenHarvested = true;
  data.isRegrowingFruit = true;
  // 240 of the 600 s have passed, which leaves 360. The run of 359 s must show nothing new, and
  // 1.5 s more must bring the new set.
  data.fruitRegrowElapsedSeconds = 240;
  PalmTreeGrowth& palm = LoadPalm(data);
  Step();
  EXPECT_TRUE(palm.hasBeenHarvested);
  EXPECT_FALSE(Shown(palm.harvestUIParent));
  RunFor(359, 0.1);
  EXPECT_TRUE(palm.isRegrowingFruit);
  EXPECT_TRUE(palm.activeFruits.empty());
  RunFor(1.5);
  EXPECT_FALSE(palm.isRegrowingFruit);
  EXPECT_TRUE(palm.IsFruitSetGrowing());
  EXPECT_FALSE(palm.activeFruits.empty());
}

TEST_F(PalmTreeSaveableTest, AStoppedHarvestedTreeIsSavedRegrowingAndRegrowsAfterTheLoad) {
  PalmTreeGrowth& source = MakeStartedPalm();
  GrowRipe(source);
  ASSERT_GT(source.HarvestFruits(), 0);
  RunFor(240, 0.1);
  // The stop comes in the middle of the regrowth. The export after it must still say that the tree
  // is regrowing and how far it has come, or the loaded tree would lose those 240 s.
  source.StopGrowing();
  const PalmTreeSaveData saved = Saveable(source).ExportSaveData();
  EXPECT_TRUE(saved.hasBeenHarvested);
  EXPECT_TRUE(saved.isRegrowingFruit);
  EXPECT_NEAR(saved.fruitRegrowElapsedSeconds, 240, 0.2f);

  PalmTreeGrowth& loaded = LoadPalm(saved);
  Step();
  // About 360 s remain, but the exported seconds may be off by 0.2, so the checks stand a little
  // wider, at 358 and 361 s.
  RunFor(358, 0.1);
  EXPECT_TRUE(loaded.activeFruits.empty());
  RunFor(3, 0.1);
  EXPECT_FALSE(loaded.activeFruits.empty());
}

// Such records exist: a stop used to clear the regrowth of a harvested tree before it was saved.
TEST_F(PalmTreeSaveableTest, AHarvestedRecordWithoutItsRegrowthRegrowsFromTheStart) {
  PalmTreeSaveData data = Grown({});
  data.hasBeenHarvested = true;
  data.isRegrowingFruit = false;
  data.fruitRegrowElapsedSeconds = 0;
  PalmTreeGrowth& palm = LoadPalm(data);
  Step();
  // The flag was false in the record. The load has to derive the regrowth from the harvested flag
  // and the empty set, or the tree would never bear again.
  EXPECT_TRUE(palm.isRegrowingFruit);
  RunFor(599, 0.1);
  EXPECT_TRUE(palm.activeFruits.empty());
  RunFor(2, 0.1);
  EXPECT_FALSE(palm.activeFruits.empty());
  EXPECT_TRUE(palm.IsFruitSetGrowing());
}

TEST_F(PalmTreeSaveableTest, AnOlderRecordWithoutFruitSecondsBringsTheSetBackRipeAtOnce) {
  // Progress and seconds are all zero, so the record cannot say how far the fruits had come. They
  // return at full size rather than starting over.
  PalmTreeGrowth& palm = LoadPalm(Grown({Fruit(0, 0), Fruit(3, 0), Fruit(6, 0)}));
  EXPECT_EQ(palm.fruitsList[3]->transform().localScale().x, 2.0f);
  EXPECT_FALSE(palm.isReadyToHarvest);
  Step();
  // The load itself does not set ripeness, as the check before the step shows. It follows from a
  // validation shortly afterwards, the one whose log line is expected below.
  RunFor(0.12);
  EXPECT_TRUE(palm.IsReadyToHarvest());
  EXPECT_TRUE(Shown(palm.harvestUIParent));
  EXPECT_TRUE(log().Contains("[PalmTreeGrowth] ValidateHarvestState - Force show UI | Fruits: 3"));
}

TEST_F(PalmTreeSaveableTest, ATreeNotStartedTakesItsPoseAndFruitsFromTheRecordAndRunsNothing) {
  // No phase flag is set here, so the pose comes straight from the saved progress, without the
  // eased curve.
  PalmTreeSaveData data = Record();
  data.trunkProgress = 0.25f;
  data.leafProgress = 0.5f;
  data.activeFruits = {Fruit(3, 0.5f, 30, 500)};
  PalmTreeGrowth& palm = LoadPalm(data);
  Step();
  EXPECT_NEAR(RootY(palm), -1.12f + 3.82f * 0.25f, 1e-5f);
  EXPECT_NEAR(CrownScale(palm), 0.6f, 1e-5f);
  EXPECT_TRUE(Shown(palm.fruitsList[3]));
  // Half progress gives half of the full fruit scale of 2.
  EXPECT_EQ(palm.fruitsList[3]->transform().localScale().x, 1.0f);
  // A minute is twice the seedling phase, so a timer started by mistake would have shown itself by
  // now.
  RunFor(60);
  EXPECT_FALSE(palm.isInSeedlingPhase || palm.menungguDisiram || palm.isGrowing || palm.growthComplete);

  // Exporting it again keeps the fruit's carried seconds.
  const PalmTreeSaveData again = Saveable(palm).ExportSaveData();
  ASSERT_EQ(again.activeFruits.size(), 1u);
  EXPECT_EQ(again.activeFruits[0], Fruit(3, 0.5f, 30, 500));
}

TEST_F(PalmTreeSaveableTest, ALoadPlacesTheTreeButKeepsItsOwnScale) {
  PalmTreeSaveData data = Grown({});
  data.rotation = Vector3{0, 90, 0};
  // Export writes the scale into the record, but a load leaves it unused: the palm stays at one,
  // while position and rotation are taken over.
  data.scale = Vector3{3, 3, 3};
  PalmTreeGrowth& palm = LoadPalm(data);
  EXPECT_EQ(palm.transform().position(), (Vector3{4, 2.7f, 5}));
  EXPECT_NEAR(palm.transform().eulerAngles().y, 90, 1e-3f);
  EXPECT_EQ(palm.transform().localScale(), Vector3::one());
}

TEST_F(PalmTreeSaveableTest, ARoundTripThroughTheRecordKeepsAGrowingTree) {
  PalmTreeGrowth& source = MakeStartedPalm();
  GrowAtOnce(source);
  RunFor(300, 0.1);
  const PalmTreeSaveData saved = Saveable(source).ExportSaveData();
  // A resumed routine takes its first step inside the load, with the last frame's time.
  PalmTreeGrowth& loaded = LoadPalm(saved);
  Step();
  PalmTreeSaveData again = Saveable(loaded).ExportSaveData();
  again.treeId = saved.treeId;  // each tree keeps its own id
  EXPECT_EQ(again.activeFruits.size(), saved.activeFruits.size());
  // The size check above does not stop the test when it fails, so the loop is bounded by both
  // lists.
  for (std::size_t i = 0; i < saved.activeFruits.size() && i < again.activeFruits.size(); ++i) {
    EXPECT_EQ(again.activeFruits[i].fruitIndex, saved.activeFruits[i].fruitIndex);
    // The duration is copied and must match exactly. The elapsed seconds below get a tolerance,
    // because the loaded fruits have already moved on by the first steps.
    EXPECT_EQ(again.activeFruits[i].totalDuration, saved.activeFruits[i].totalDuration);
    EXPECT_NEAR(again.activeFruits[i].elapsedSeconds, saved.activeFruits[i].elapsedSeconds, 0.15f);
  }
  EXPECT_EQ(again.growthComplete, saved.growthComplete);
  EXPECT_EQ(again.isReadyToHarvest, saved.isReadyToHarvest);
  EXPECT_EQ(again.trunkElapsedSeconds, saved.trunkElapsedSeconds);
  EXPECT_NEAR(Vector3::Distance(again.position, saved.position), 0, 1e-5f);
}

// --- Stored values outside their ranges -------------------------------------------------------

// A damaged or hand-edited file may hold any number: each time is brought into its phase's range
// before use, so no tree stalls for ever or jumps past a phase.
TEST_F(PalmTreeSaveableTest, SavedTimesOutsideTheirRangesAreBroughtIntoThem) {
  const float kHuge = 1e30f;
  const float kInfinite = std::numeric_limits<float>::infinity();
  const float kNotANumber = std::numeric_limits<float>::quiet_NaN();
  // Each case is a window: the phase must still be running at notYet and be over by byThen, both
  // counted from the load.
  struct Case {
    const char* what;
    PalmTreeSaveData record;
    double notYet;  // seconds after which the phase must still run
    double byThen;  // seconds by which it must have ended
    std::function<bool(const PalmTreeGrowth&)> ended;
  };
  auto seedling = [&](float elapsed) {
    PalmTreeSaveData data = Record();
    data.isInSeedlingPhase = true;
    data.seedlingElapsedSeconds = elapsed;
    return data;
  };
  auto growing = [&](float elapsed) {
    PalmTreeSaveData data = Record();
    data.isGrowing = data.sudahDisiram = true;
    data.trunkElapsedSeconds = data.leafElapsedSeconds = elapsed;
    return data;
  };
  auto regrowing = [&](float elapsed) {
    PalmTreeSaveData data = Grown({});
    data.hasBeenHarvested = data.isRegrowingFruit = true;
    data.fruitRegrowElapsedSeconds = elapsed;
    return data;
  };
  const auto waiting = [](const PalmTreeGrowth& p) { return p.menungguDisiram; };
  const auto grown = [](const PalmTreeGrowth& p) { return p.growthComplete; };
  // Both parts are needed: a cleared regrowth flag alone would also pass for a tree that ended its
  // regrowth with no fruit.
  const auto refruiting = [](const PalmTreeGrowth& p) { return !p.isRegrowingFruit && !p.activeFruits.empty(); };
  const auto ripe = [](const PalmTreeGrowth& p) { return p.IsReadyToHarvest(); };
  // Seconds below zero or not a number count as zero, so the whole phase runs: 30, 420 or 600 s,
  // with a second allowed on each side. Seconds past the phase count as its end, hence the window
  // from 0 to 0.1. A fruit time that is far too long is held at 600 s.
  const std::vector<Case> cases = {
      {"seedling seconds far below zero", seedling(-1e9f), 29, 31, waiting},
      {"seedling seconds not a number", seedling(kNotANumber), 29, 31, waiting},
      {"seedling seconds past the phase", seedling(kHuge), 0, 0.1, waiting},
      {"trunk and crown seconds far below zero", growing(-1e9f), 419, 421, grown},
      {"trunk and crown seconds infinite", growing(-kInfinite), 419, 421, grown},
      {"regrowth seconds far below zero", regrowing(-1e9f), 599, 601, refruiting},
      // The Normal preset's longest fruit takes 10 minutes.
      {"a fruit's growth time far too long", Grown({Fruit(2, 0, 0, kHuge)}), 599, 601, ripe},
      {"a fruit's seconds below zero", Grown({Fruit(2, 0, -1e9f, 480)}), 479, 481, ripe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PalmTreeGrowth& palm = LoadPalm(c.record);
    Step();
    // With notYet at 0 the phase may already have ended in the first step, so there is no moment
    // at which it must still be running.
    if (c.notYet > 0) {
      RunFor(c.notYet, 0.1);
      EXPECT_FALSE(c.ended(palm));
    }
    // notYet seconds have already run, so only the rest of the window is added.
    RunFor(c.byThen - c.notYet, 0.1);
    EXPECT_TRUE(c.ended(palm));
    Destroy(&palm.gameObject());
    Step();
  }
}

TEST_F(PalmTreeSaveableTest, AProgressOutsideZeroToOneIsHeldAtTheNearestEnd) {
  PalmTreeSaveData data = Record();
  // 7 is held at 1, which puts the root at its end height, and -3 at 0, which leaves the crown at
  // its start scale. The fruit's 40 likewise gives the full fruit scale and no more.
  data.trunkProgress = 7;
  data.leafProgress = -3;
  data.activeFruits = {Fruit(3, 40)};
  PalmTreeGrowth& palm = LoadPalm(data);
  Step();
  EXPECT_NEAR(RootY(palm), palm.endYPos, 1e-5f);
  EXPECT_NEAR(CrownScale(palm), palm.leafStartScale, 1e-5f);
  EXPECT_EQ(palm.fruitsList[3]->transform().localScale().x, palm.fruitEndScale);
}

// --- A record applied to a live tree ---------------------------------------------------------

TEST_F(PalmTreeSaveableTest, ARecordAppliedToALiveTreeReplacesEverythingItWasDoing) {
  // A ripe tree restored to a growing record: no label, no old set, one new set when grown.
  PalmTreeGrowth& ripe = MakeStartedPalm();
  GrowRipe(ripe);
  PalmTreeSaveData growing = Record();
  growing.isGrowing = true;
  growing.sudahDisiram = true;
  // 20 of the 420 s are left, so the run of 21 s below just completes the growth.
  growing.trunkElapsedSeconds = growing.leafElapsedSeconds = 400;
  ripe.StopGrowing();
  Saveable(ripe).ImportSaveData(growing);
  EXPECT_FALSE(ripe.isReadyToHarvest);
  EXPECT_FALSE(Shown(ripe.harvestUIParent));
  EXPECT_TRUE(ripe.activeFruits.empty());
  // Clearing the log drops the lines from the tree's first fruit set, so the count below covers
  // only what happens after the import.
  log().Clear();
  RunFor(21);
  EXPECT_TRUE(ripe.growthComplete);
  EXPECT_EQ(log().CountPart("[PalmTreeGrowth] Mengaktifkan"), 1);

  // A regrowing tree given another regrowth record counts it once.
  PalmTreeGrowth& regrowing = MakeStartedPalm();
  GrowRipe(regrowing);
  regrowing.HarvestFruits();
  RunFor(300, 0.1);
  PalmTreeSaveData regrowth = Grown({});
  regrowth.hasBeenHarvested = regrowth.isRegrowingFruit = true;
  regrowth.fruitRegrowElapsedSeconds = 100;
  Saveable(regrowing).ImportSaveData(regrowth);  // without a stop first
  RunFor(10);
  // 100 s from the record plus 10 s run. Had the earlier regrowth kept counting beside the new
  // one, the time would have risen twice as fast, to about 120.
  EXPECT_NEAR(regrowing.fruitRegrowElapsedTime, 110, 0.15f);

  // A fruiting tree given a seedling record never turns ripe from its old set.
  PalmTreeGrowth& fruiting = MakeStartedPalm();
  GrowAtOnce(fruiting);
  // The time left is read before the import. Running past it gives the old set every chance to
  // ripen, and is also long enough for the 30 s seedling phase to end in waiting for water.
  const float left = SlowestFruitLeft(fruiting);
  PalmTreeSaveData seedling = Record();
  seedling.isInSeedlingPhase = true;
  Saveable(fruiting).ImportSaveData(seedling);
  RunFor(left + 1, 0.1);
  EXPECT_FALSE(fruiting.isReadyToHarvest);
  EXPECT_TRUE(fruiting.menungguDisiram);
}

TEST_F(PalmTreeSaveableTest, ASeedlingRecordIsIgnoredByATreeWithoutASeedlingModel) {
  PalmTreeGrowth& palm = MakePalm([](PalmTreeGrowth& g) { g.seedlingObject = nullptr; });
  PalmTreeSaveData data = Record();
  data.isInSeedlingPhase = true;
  data.seedlingElapsedSeconds = 5;
  Saveable(palm).ImportSaveData(data);
  Step();
  // 25 s of the seedling phase would be left, so 40 s would have ended it and left the tree
  // waiting for water. All the flags staying false shows that no phase was entered.
  RunFor(40);
  EXPECT_FALSE(palm.isInSeedlingPhase || palm.menungguDisiram || palm.isGrowing);
}

}  // namespace
