// The plot lookup behind a tap: the nearest empty plot strictly within 2 m of the hit point,
// through the grid of 5 m cells or the plain list, with the first met winning a tie; plots that
// come and go; and the taps the manager ignores.

#include "game/plantation/plot_interaction_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "game/plantation/plot_behavior.h"
#include "game/tools/farm_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::PlotBehavior;
using palmgrove::PlotInteractionManager;

class PlotLookupTest : public testing_support::RuntimeTest {
 protected:
  // A scene with a camera and the manager, before anything has had its first frame.
  void Build(bool useGrid) {
    BuildScope build;
    GameObject* camera = CreateGameObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    manager = CreateGameObject("PlotInteractionManager")->AddComponent<PlotInteractionManager>([&](auto& m) {
      m.useSpatialGrid = useGrid;
      m.showDebug = true;
    });
  }

  static PlotBehavior* PlotAt(const std::string& id, const Vector3& position) {
    BuildScope build;
    GameObject* go = CreateGameObject(id);
    go->transform().SetPosition(position);
    return go->AddComponent<PlotBehavior>([&](PlotBehavior& p) { p.plotId = id; });
  }

  PlotInteractionManager* manager = nullptr;
};

TEST_F(PlotLookupTest, APlotCountsAsNearOnlyWhenStrictlyCloserThanTwoMetres) {
  Build(true);
  PlotBehavior* plot = PlotAt("Plot_1", {-3, 0, 6});
  Step();
  struct Case {
    Vector3 point;
    bool found;
  };
  for (const Case& c : {Case{{-3, 0, 7.5f}, true}, Case{{-3, 0, 7.99f}, true}, Case{{-3, 0, 8}, false},
                        Case{{-1, 0, 6}, false}, Case{{-3, 2, 6}, false}, Case{{-4.4f, 0, 7.4f}, true}}) {
    EXPECT_EQ(manager->FindNearestEmptyPlot(c.point), c.found ? plot : nullptr)
        << c.point.x << ", " << c.point.y << ", " << c.point.z;
  }
}

TEST_F(PlotLookupTest, TheNearestEmptyPlotWinsAndATieGoesToTheOneMetFirst) {
  Build(true);
  // The hit point (0, 0, 0) lies in cell (0, 0); cells are visited dx = -1, 0, 1 outside and
  // dz = -1, 0, 1 inside, each in registration order.
  PlotBehavior* east = PlotAt("East", {1, 0, 0});        // cell (0, 0)
  PlotBehavior* south = PlotAt("South", {0, 0, -1});     // cell (0, -1): met before (0, 0)
  PlotBehavior* west = PlotAt("West", {-1, 0, 0});       // cell (-1, 0): met before both
  PlotBehavior* near = PlotAt("Near", {0.5f, 0, 0.5f});  // the nearest of all
  Step();
  EXPECT_EQ(manager->FindNearestEmptyPlot({0, 0, 0}), near);
  // A plot with a tree is passed over.
  near->treePrefab = Template{"Pohon", [](GameObject&) {}};
  near->RestoreTree();
  ASSERT_TRUE(near->HasTree());
  EXPECT_EQ(manager->FindNearestEmptyPlot({0, 0, 0}), west);
  Destroy(&west->gameObject());
  Step();
  EXPECT_EQ(manager->FindNearestEmptyPlot({0, 0, 0}), south);
  Destroy(&south->gameObject());
  Step();
  EXPECT_EQ(manager->FindNearestEmptyPlot({0, 0, 0}), east);
}

TEST_F(PlotLookupTest, WithoutTheGridTheListIsSearchedInRegistrationOrder) {
  Build(false);
  PlotBehavior* first = PlotAt("First", {1, 0, 0});
  PlotAt("Second", {-1, 0, 0});
  Step();
  EXPECT_EQ(manager->PlotCount(), 2u);
  EXPECT_EQ(manager->CellCount(), 0u);
  EXPECT_EQ(manager->FindNearestEmptyPlot({0, 0, 0}), first);
}

TEST_F(PlotLookupTest, TheGridIsBuiltOnTheFirstFrameAndPlotsComeAndGo) {
  Build(true);
  PlotAt("Plot_1", {1, 0, 1});
  PlotAt("Plot_2", {2, 0, 2});
  PlotAt("Plot_3", {7, 0, 1});
  Step();
  EXPECT_TRUE(log().Contains("[PlotInteractionManager] Spatial Grid built: 3 plots in 2 cells"));
  EXPECT_EQ(manager->PlotCount(), 3u);

  // A plot made later registers itself; one that moved after registering leaves no trace.
  PlotBehavior* late = PlotAt("Plot_4", {-20, 0, -20});
  Step();
  EXPECT_EQ(manager->PlotCount(), 4u);
  EXPECT_EQ(manager->CellCount(), 3u);
  EXPECT_EQ(manager->FindNearestEmptyPlot({-20, 0, -21}), late);
  late->transform().SetPosition({40, 0, 40});
  Destroy(&late->gameObject());
  Step();
  EXPECT_EQ(manager->PlotCount(), 3u);
  EXPECT_EQ(manager->CellCount(), 2u);
}

TEST_F(PlotLookupTest, ASecondManagerRemovesItself) {
  Build(true);
  GameObject* copy = nullptr;
  {
    BuildScope build;
    copy = CreateGameObject("PlotInteractionManager (2)");
    copy->AddComponent<PlotInteractionManager>();
  }
  EXPECT_EQ(PlotInteractionManager::Instance(), manager);
  EXPECT_TRUE(copy->IsDestroyPending());
}

TEST_F(PlotLookupTest, WithoutAMainCameraNothingIsBuilt) {
  {
    BuildScope build;
    manager = CreateGameObject("PlotInteractionManager")->AddComponent<PlotInteractionManager>();
  }
  Step();
  EXPECT_TRUE(log().Has(LogLevel::Error, "[PlotInteractionManager] Main Camera tidak ditemukan!"));
}

// On the farm: taps the manager leaves alone.
class PlotTapTest : public farm_testing::FarmTest {
 protected:
  void SetUp() override {
    StartFarm();
    PlotInteractionManager::Instance()->showDebug = true;
    GiveSeedlings(1);
  }
};

TEST_F(PlotTapTest, ATapAtTheSkyOrFarFromAnyPlotPlantsNothing) {
  ChooseMode(2);
  PlacePlayer(30, 30);
  LookDown(-40);
  Click();
  EXPECT_FALSE(log().ContainsPart("[PlotInteractionManager] Raycast hit:"));

  LookDown(70);
  Click();
  EXPECT_TRUE(log().ContainsPart("[PlotInteractionManager] Raycast hit: Ground at ("));
  EXPECT_TRUE(log().Contains("[PlotInteractionManager] Tidak ada plot di area hit point"));
  EXPECT_EQ(Seedlings(), 1);
}

TEST_F(PlotTapTest, InMobileControlTheOnScreenTapPlants) {
  Player().SetControllerMode(palmgrove::FirstPersonController::ControllerMode::Mobile);
  TapButton("Mode2");
  PlacePlayer(-3, 3.5f);
  LookDown(34);
  Click();
  EXPECT_FALSE(Plot("Plot_3").HasTree()) << "the mouse is not the phone's tap";
  TapButton("Tap");
  EXPECT_TRUE(Plot("Plot_3").HasTree());
}

}  // namespace
