// Planting on the farm's plots as the player does it (plant mode, aim, tap), the refusals, and
// what the save manager and a knocked-over palm do to a plot.

#include "game/plantation/plot_behavior.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "game/content/sounds.h"
#include "game/plantation/palm_tree_lod.h"
#include "game/plantation/palm_tree_saveable.h"
#include "game/plantation/planting_area_checker.h"
#include "game/tools/farm_rig.h"

namespace {

using namespace farm_testing;

// Plants on a running farm, either through the player's controls or by calling a plot directly as
// the interaction manager, the save manager or a falling palm would. Each test starts its own farm
// and hands out a known number of seedlings, so the stock left over tells how many plantings went
// through. Outcomes are read from the plot, its marker, the last toast, the mission progress and
// the log.
class PlotBehaviorTest : public FarmTest {
 protected:
  void SetUp() override { StartFarm(); }

  // In plant mode 2.5 m before Plot_3 (at -3, 0, 6), the crosshair on the plot.
  void AimAtPlot3() {
    ChooseMode(2);
    // Distance and angle belong together: looking 34 degrees down drops the line of sight about
    // 1.7 m over these 2.5 m, so changing one alone moves the crosshair off the plot.
    PlacePlayer(-3, 3.5f);
    LookDown(34);
    RaycastHit hit;
    // A failed ASSERT leaves only this helper, so the calling test is marked as failed but still
    // goes on to its click.
    ASSERT_TRUE(CentreHit(hit));
    ASSERT_EQ(hit.collider->GetComponent<PlotBehavior>(), &Plot("Plot_3"));
  }

  // The marker stands for an empty plot: it is inactive while a tree is there and active again
  // once the plot is free.
  static GameObject* Marker(const std::string& plotId) { return Plot(plotId).plotVisual.get(); }

  // A rock as the obstacle field places them: tagged "batu", with a collider.
  static void RockAt(const Vector3& position) {
    BuildScope build;
    GameObject* rock = CreateGameObject("Batu");
    rock->SetTag("batu");
    rock->transform().SetPosition(position);
    rock->AddComponent<SphereCollider>([](SphereCollider& c) { c.radius = 0.6f; });
  }
};

TEST_F(PlotBehaviorTest, ATapOnAPlotPlantsOneSeedlingFromTheStoreAndStartsItsLife) {
  GiveSeedlings(2);
  AimAtPlot3();
  Click();

  PlotBehavior& plot = Plot("Plot_3");
  ASSERT_TRUE(plot.HasTree());
  EXPECT_TRUE(plot.isOccupiedDisplay);
  EXPECT_EQ(Seedlings(), 1);
  GameObject* tree = plot.GetSpawnedTree();
  EXPECT_EQ(tree->name, "Tree_Plot_3");
  EXPECT_EQ(tree->transform().parent(), &plot.transform());
  // The tree id is the plot id with "tree_" before it. The save test expects the same string in
  // the exported data, so both have to change together.
  EXPECT_EQ(tree->GetComponent<PalmTreeSaveable>()->GetTreeId(), "tree_Plot_3");
  EXPECT_EQ(tree->GetComponents<palmgrove::PalmTreeLOD>().size(), 1u);  // for tree culling
  EXPECT_TRUE(tree->GetComponent<PalmTreeGrowth>()->IsInSeedlingPhase());
  EXPECT_FALSE(Marker("Plot_3")->activeSelf());
  EXPECT_EQ(ToastText(), "Bibit berhasil ditanam.");
  EXPECT_EQ(MissionProgress("mission_tanam_bibit"), 1);
  EXPECT_EQ(rt().System<AudioSystem>().CountStarted(Sounds::Get("plant")->name), 1);
  EXPECT_TRUE(log().ContainsPart("[PlotBehavior] Plot_3: Tap accepted. hitPoint="));
  EXPECT_TRUE(log().Contains("[PlotBehavior] Plot_3: Pohon ditanam!"));

  // The same tap again (it meets the seedling now): the plot is taken, nothing more is used.
  Click();
  EXPECT_EQ(Seedlings(), 1);
  EXPECT_EQ(plot.GetSpawnedTree(), tree);
  // This goes past the manager, whose lookup passes over plots with a tree, and so reaches the
  // plot's own refusal. The hit point is the plot's position, which rules out a refusal for
  // distance.
  plot.TryInteractFromManager(plot.transform().position());
  EXPECT_TRUE(log().Contains("[PlotBehavior] Plot_3: Sudah ada pohon di sini!"));
  EXPECT_EQ(Seedlings(), 1);
}

TEST_F(PlotBehaviorTest, ATapOnTheGroundNearAnEmptyPlotPlantsThere) {
  GiveSeedlings(1);
  ChooseMode(2);
  PlacePlayer(-3, 2);
  LookDown(35);
  RaycastHit hit;
  ASSERT_TRUE(CentreHit(hit));
  ASSERT_EQ(hit.collider->GetComponent<PlotBehavior>(), nullptr) << "the ground, not a plot";
  const float away = Vector3::Distance(hit.point, Plot("Plot_3").transform().position());
  ASSERT_GT(away, 1.0f);
  // The manager accepts a plot only when it is strictly closer than 2 m to the hit point; the
  // lower bound of 1 m keeps the tap plainly off the plot's centre.
  ASSERT_LT(away, 2.0f);
  Click();
  EXPECT_TRUE(Plot("Plot_3").HasTree());
  EXPECT_EQ(Seedlings(), 0);
}

TEST_F(PlotBehaviorTest, WithoutASeedlingNothingIsPlanted) {
  AimAtPlot3();
  Click();
  EXPECT_FALSE(Plot("Plot_3").HasTree());
  EXPECT_EQ(ToastText(), "Bibit sawit tidak tersedia.");
  EXPECT_TRUE(Marker("Plot_3")->activeSelf());
}

TEST_F(PlotBehaviorTest, ARockNearThePlotRefusesThePlantingAndKeepsTheSeedling) {
  GiveSeedlings(1);
  RockAt({-3, 0.3f, 9.2f});  // 3.2 m from the plot
  AimAtPlot3();
  Click();
  EXPECT_FALSE(Plot("Plot_3").HasTree());
  // The flag must be down again after a refusal, because PlantTree also turns down a plot that is
  // still marked as planting.
  EXPECT_FALSE(Plot("Plot_3").isPlanting);
  EXPECT_EQ(Seedlings(), 1);
  EXPECT_EQ(ToastText(), "Area tidak aman untuk menanam.");
  EXPECT_TRUE(log().ContainsPart("[PlotBehavior] Plot_3: Plant dibatalkan. Blocked by 'Batu' (tag='batu'"));
}

TEST_F(PlotBehaviorTest, TapsOutsidePlantModeAndTooFarFromThePlotDoNothing) {
  GiveSeedlings(1);
  AimAtPlot3();
  // The aim stays as it was, so the mode alone accounts for the tap being ignored.
  ChooseMode(3);
  Click();
  EXPECT_FALSE(Plot("Plot_3").HasTree());

  ChooseMode(2);
  PlotBehavior& plot = Plot("Plot_3");
  // Plant mode is back on, so only the distance can refuse here. The two calls close in on the
  // limit from both sides: 5.01 m is refused and 4.99 m plants.
  plot.TryInteractFromManager(plot.transform().position() + Vector3{5.01f, 0, 0});
  EXPECT_FALSE(plot.HasTree());
  EXPECT_TRUE(log().Contains("[PlotBehavior] Plot_3: Terlalu jauh dari hit point (5,01m)"));
  plot.TryInteractFromManager(plot.transform().position() + Vector3{4.99f, 0, 0});
  EXPECT_TRUE(plot.HasTree());
}

TEST_F(PlotBehaviorTest, APlotWithoutItsTreeTemplateOrAlreadyPlantedRefuses) {
  GiveSeedlings(3);
  PlotBehavior& bare = Plot("Plot_1");
  // An empty template stands for a plot whose tree was never assigned; the plot must report that
  // and stay free.
  bare.treePrefab = Template{};
  bare.PlantTree();
  EXPECT_FALSE(bare.HasTree());
  EXPECT_FALSE(bare.isPlanting);
  EXPECT_EQ(ToastText(), "Bibit pohon belum tersedia.");
  EXPECT_TRUE(log().Has(LogLevel::Error, "[PlotBehavior] Plot_1: Tree Prefab belum di-assign!"));

  PlotBehavior& plot = Plot("Plot_2");
  plot.PlantTree();
  plot.PlantTree();
  EXPECT_EQ(ToastText(), "Lahan ini sudah terisi pohon.");
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[PlotBehavior] Plot_2: Pohon sudah ada atau sedang menanam!"));
  // Three seedlings were given and one was used: neither the plot without a template nor the
  // second call on Plot_2 took any.
  EXPECT_EQ(Seedlings(), 2);
}

TEST_F(PlotBehaviorTest, ARestoredTreeStandsWithoutASeedlingGrowthOrToast) {
  PlotBehavior& plot = Plot("Plot_4");
  plot.RestoreTree();
  ASSERT_TRUE(plot.HasTree());
  Step();
  GameObject* tree = plot.GetSpawnedTree();
  EXPECT_EQ(tree->name, "Tree_Plot_4");
  EXPECT_EQ(tree->GetComponent<PalmTreeSaveable>()->GetTreeId(), "tree_Plot_4");
  EXPECT_EQ(tree->GetComponents<palmgrove::PalmTreeLOD>().size(), 1u);
  const PalmTreeGrowth* growth = tree->GetComponent<PalmTreeGrowth>();
  // Unlike a tree planted by a tap, a restored one is not put into the seedling phase and does not
  // grow.
  EXPECT_FALSE(growth->IsInSeedlingPhase());
  EXPECT_FALSE(growth->IsGrowing());
  EXPECT_FALSE(Marker("Plot_4")->activeSelf());
  EXPECT_EQ(ToastText(), "");
  // Loading a save is no planting by the player, so the mission must not move.
  EXPECT_EQ(MissionProgress("mission_tanam_bibit"), 0);
  EXPECT_TRUE(log().Contains("[PlotBehavior] Plot_4: Pohon restored dari save (ID: tree_Plot_4)"));
  plot.RestoreTree();  // a plot with a tree stays as it is
  EXPECT_EQ(plot.GetSpawnedTree(), tree);

  PlotBehavior& bare = Plot("Plot_5");
  bare.treePrefab = Template{};
  bare.RestoreTree();
  EXPECT_FALSE(bare.HasTree());
  EXPECT_TRUE(log().Has(LogLevel::Error, "[PlotBehavior] Plot_5: Tree Prefab belum di-assign! Tidak bisa restore."));
}

// Only the plot's own palm falling frees it; another tree reported to it leaves it planted.
TEST_F(PlotBehaviorTest, AKnockedOverPalmFreesOnlyItsOwnPlot) {
  PalmTreeGrowth& palm = PlantOn("Plot_3");
  PalmTreeGrowth& other = PlantOn("Plot_2");
  PlotBehavior& plot = Plot("Plot_3");

  // The plot compares the reported object with its own tree, so a report about the palm of Plot_2
  // changes nothing here.
  plot.OnTreeDestroyed(other.gameObject());
  EXPECT_TRUE(plot.HasTree());
  EXPECT_EQ(plot.GetSpawnedTree(), &palm.gameObject());

  plot.OnTreeDestroyed(palm.gameObject());
  EXPECT_FALSE(plot.HasTree());
  EXPECT_EQ(plot.GetSpawnedTree(), nullptr);
  EXPECT_TRUE(Marker("Plot_3")->activeSelf());
  EXPECT_TRUE(log().Contains("[PlotBehavior] Plot_3: Pohon HANCUR! Plot siap ditanami lagi."));
  EXPECT_FALSE(palm.IsDestroyPending()) << "the palm destroys itself";
  // The plot only lets go of the palm, so the test removes the object itself, and the frame that
  // follows clears it away before the player aims at the plot again.
  Destroy(&palm.gameObject());
  Step();

  GiveSeedlings(1);
  AimAtPlot3();
  Click();
  // A full tap shows that no leftover state from the fallen palm keeps the plot closed.
  EXPECT_TRUE(plot.HasTree());
}

TEST_F(PlotBehaviorTest, TheSaveManagerExportsRemovesRestoresAndResetsPlots) {
  PalmTreeGrowth& palm = PlantOn("Plot_3");
  PlotBehavior& plot = Plot("Plot_3");
  EXPECT_EQ(plot.ExportSaveData(), (FarmSaveSystem::PlotSaveData{"Plot_3", true, "tree_Plot_3"}));
  EXPECT_EQ(Plot("Plot_1").ExportSaveData(), (FarmSaveSystem::PlotSaveData{"Plot_1", false, ""}));

  // Null data is ignored and does not count as an order to empty the plot.
  plot.ImportSaveData(nullptr);
  EXPECT_TRUE(plot.HasTree());
  const FarmSaveSystem::PlotSaveData empty{"Plot_3", false, ""};
  plot.ImportSaveData(&empty);
  EXPECT_FALSE(plot.HasTree());
  // The plot gives up its tree at once, while the palm itself is only marked for destruction and
  // goes with the next frame.
  EXPECT_TRUE(palm.IsDestroyPending());
  EXPECT_TRUE(log().Contains("[PlotBehavior] Plot_3: Pohon dihapus!"));
  Step();
  const FarmSaveSystem::PlotSaveData planted{"Plot_3", true, "tree_Plot_3"};
  plot.ImportSaveData(&planted);
  EXPECT_TRUE(plot.HasTree());
  // Restoring through the save data draws nothing from the stock; a planting would have needed a
  // seedling.
  EXPECT_EQ(Seedlings(), 0);

  plot.RemoveTree();
  // The second call finds no tree and only leaves a warning.
  plot.RemoveTree();
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[PlotBehavior] Plot_3: Tidak ada pohon untuk dihapus!"));

  PlantOn("Plot_7");
  PlantOn("Plot_8");
  PlotBehavior::ResetAllPlots();
  // The reset goes over all the plots, empty ones too: only Plot_7 and Plot_8 hold trees here, yet
  // the count is 12.
  EXPECT_TRUE(log().Contains("[PlotBehavior] Reset 12 plots!"));
  EXPECT_TRUE(log().Contains("[PlotBehavior] Plot_7: Plot di-reset!"));
  for (int n = 1; n <= 12; ++n) EXPECT_FALSE(Plot("Plot_" + std::to_string(n)).HasTree()) << n;
}

TEST_F(PlotBehaviorTest, APalmPlacedUnderAPlotStandsOnItFromTheFirstFrame) {
  GameObject* plotObject = nullptr;
  {
    // Palm and plot are made in one build scope, so the palm is already a child with its id set
    // when the plot has its first frame.
    BuildScope build;
    plotObject = CreateGameObject("Plot_Kebun");
    plotObject->transform().SetPosition({30, 0, 30});
    GameObject* palm =
        Instantiate(Plot("Plot_1").treePrefab, {30, 0, 30}, Quaternion::identity(), &plotObject->transform());
    // This id does not follow the plot id, so finding it in the log proves that it was read from
    // the palm and not put together from "Plot_Kebun".
    palm->GetComponent<PalmTreeSaveable>()->treeId = "tree_editor";
    plotObject->AddComponent<PlotBehavior>([](PlotBehavior& p) { p.plotId = "Plot_Kebun"; });
  }
  Step();
  const PlotBehavior* plot = plotObject->GetComponent<PlotBehavior>();
  EXPECT_TRUE(plot->HasTree());
  EXPECT_TRUE(log().Contains("[PlotBehavior] Plot_Kebun: Detected existing child tree: tree_editor"));
}

}  // namespace
