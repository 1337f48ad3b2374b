// Temporary palms on every empty plot: what is filled and skipped, ten trees a frame, no
// duplicates, and on the farm: a planted seedling replaces a temporary palm, which is neither
// counted among the player's palms nor saved.

#include "game/plantation/auto_plant_all_plots_temp.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/files/files.h"
#include "game/content/palm_templates.h"
#include "game/economy/game_performance_stats.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_lod.h"
#include "game/plantation/palm_tree_saveable.h"
#include "game/plantation/plot_behavior.h"
#include "game/plantation/temp_palm_tree_marker.h"
#include "game/save/save_manager.h"
#include "game/tools/farm_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

int TempTrees() { return static_cast<int>(FindObjectsOfType<TempPalmTreeMarker>(true).size()); }

class AutoPlantAllPlotsTempTest : public testing_support::RuntimeTest {
 protected:
  AutoPlantAllPlotsTempTest() { Random::InitState(20240611u); }

  PlotBehavior& MakePlot(int number, bool withTree = true) {
    BuildScope build;
    GameObject* go = CreateGameObject("Plot_" + std::to_string(number));
    go->transform().SetPosition({static_cast<float>(number) * 3, 0, 0});
    GameObject* marker = CreateGameObject("PlotMarker");
    marker->transform().SetParent(&go->transform(), false);
    return *go->AddComponent<PlotBehavior>([&](PlotBehavior& p) {
      p.plotId = go->name;
      if (withTree) p.treePrefab = PalmTreeTemplate();
      p.plotVisual = marker;
      p.spawnOffset = {0.5f, 0, 0};
    });
  }
  AutoPlantAllPlotsTemp& MakeFiller(bool runOnStart = true) {
    BuildScope build;
    return *CreateGameObject("Filler")->AddComponent<AutoPlantAllPlotsTemp>(
        [&](AutoPlantAllPlotsTemp& a) { a.runOnStart = runOnStart; });
  }
};

TEST_F(AutoPlantAllPlotsTempTest, FillsTenPlotsAFrame) {
  for (int i = 1; i <= 25; ++i) MakePlot(i);
  MakeFiller();
  Step();  // the filler's first frame: it waits one more
  EXPECT_EQ(TempTrees(), 0);
  Step();
  EXPECT_EQ(TempTrees(), 10);
  Step();
  EXPECT_EQ(TempTrees(), 20);
  Step();
  EXPECT_EQ(TempTrees(), 25);
  EXPECT_TRUE(log().Contains("[AutoPlantAllPlotsTemp] Spawned 25 temporary trees, skipped 0 plots."));
}

TEST_F(AutoPlantAllPlotsTempTest, ATemporaryPalmGrowsWateredWithoutItsSeedlingPhaseAndIsNeverSaveable) {
  PlotBehavior& plot = MakePlot(1);
  MakeFiller();
  StepFrames(3);
  GameObject* tree = GameObject::Find("TempTree_Plot_1");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->transform().parent(), &plot.transform());
  EXPECT_NEAR(tree->transform().position().x, plot.transform().position().x + 0.5f, 1e-4f);  // the spawn offset
  EXPECT_NE(tree->GetComponent<PalmTreeLOD>(), nullptr);
  EXPECT_EQ(tree->GetComponent<PalmTreeSaveable>(), nullptr);
  EXPECT_FALSE(plot.plotVisual->activeSelf());
  const auto* growth = tree->GetComponent<PalmTreeGrowth>();
  EXPECT_TRUE(growth->IsSudahDisiram());
  EXPECT_FALSE(growth->IsInSeedlingPhase());
  EXPECT_TRUE(growth->IsGrowing());
  // The plot itself is untouched: it still reports no tree.
  EXPECT_FALSE(plot.HasTree());
}

TEST_F(AutoPlantAllPlotsTempTest, RunningTwiceMakesNoDuplicatesAndSkipsWhatHoldsATree) {
  MakePlot(1);
  MakePlot(2, false);
  PlotBehavior& planted = MakePlot(3);
  AutoPlantAllPlotsTemp& filler = MakeFiller(false);
  // A palm planted for real stands on plot 3.
  Step();
  planted.RestoreTree();
  filler.parentToPlot = false;  // the tree stands apart, known by its name
  filler.SpawnNow();
  StepFrames(3);
  EXPECT_TRUE(log().Contains("[AutoPlantAllPlotsTemp] Spawned 1 temporary trees, skipped 2 plots."));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[AutoPlantAllPlotsTemp] Plot_2: treePrefab not assigned, skipped."));
  EXPECT_EQ(GameObject::Find("TempTree_Plot_1")->transform().parent(), nullptr);
  filler.SpawnNow();
  StepFrames(3);
  EXPECT_TRUE(log().Contains("[AutoPlantAllPlotsTemp] Spawned 0 temporary trees, skipped 3 plots."));
  filler.SpawnNow();
  StepFrames(3);
  EXPECT_EQ(TempTrees(), 1);
}

TEST_F(AutoPlantAllPlotsTempTest, WaitsItsStartDelayOnGameTime) {
  MakePlot(1);
  {
    BuildScope build;
    CreateGameObject("Filler")->AddComponent<AutoPlantAllPlotsTemp>([](AutoPlantAllPlotsTemp& a) { a.startDelaySeconds = 2; });
  }
  RunFor(1.9);
  EXPECT_EQ(TempTrees(), 0);
  RunFor(0.2);
  EXPECT_EQ(TempTrees(), 1);
}

// On the built-in farm, through the developer's key and the player's planting.
class TemporaryPalmsOnTheFarmTest : public farm_testing::FarmTest {
 protected:
  void SetUp() override {
    StartFarm();
    RunFor(1);  // the save manager has handed the farm its stored state
    Input().QueueKey(KeyCode::LeftControl, true);
    TapKey(KeyCode::P);
    Input().QueueKey(KeyCode::LeftControl, false);
    StepFrames(4);
  }
};

TEST_F(TemporaryPalmsOnTheFarmTest, PlantingReplacesTheTemporaryPalm) {
  ASSERT_NE(GameObject::Find("TempTree_Plot_3"), nullptr);
  PalmTreeGrowth& palm = PlantOn("Plot_3");
  Step();
  EXPECT_EQ(GameObject::Find("TempTree_Plot_3"), nullptr);
  EXPECT_EQ(Plot("Plot_3").GetSpawnedTree(), &palm.gameObject());
  EXPECT_NE(GameObject::Find("TempTree_Plot_4"), nullptr);  // the neighbours keep theirs
  EXPECT_EQ(Seedlings(), 0);
}

TEST_F(TemporaryPalmsOnTheFarmTest, TemporaryPalmsAreNotCountedNorSaved) {
  ASSERT_GE(TempTrees(), 12);
  const int owned = CountOwnedPalmTrees();  // the farm's own palm beside the field
  PlantOn("Plot_1");
  Step();
  EXPECT_EQ(CountOwnedPalmTrees(), owned + 1);
  GamePerformanceStats* stats = GamePerformanceStats::Instance();
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->GetTotalPohonSawitSekarang(), owned + 1);

  // Even a temporary palm that kept its save adapter stays out of the farm file.
  {
    BuildScope build;
    GameObject* extra = Instantiate(PalmTreeTemplate(), {50, 0, 50});
    extra->name = "TempTree_Extra";
    extra->AddComponent<TempPalmTreeMarker>();
    extra->GetComponent<PalmTreeSaveable>()->SetTreeId("tree_extra");
  }
  Step();
  SaveManager* saves = SaveManager::Instance();
  ASSERT_NE(saves, nullptr);
  ASSERT_TRUE(saves->SaveGame());
  const auto text = Files::ReadAllText(saves->SaveFilePath());
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("tree_Plot_1"), std::string::npos);
  EXPECT_EQ(text->find("tree_extra"), std::string::npos);
  EXPECT_EQ(text->find("TempTree"), std::string::npos);
}

}  // namespace
