// The plot grid tool: numbering and placing a grid of plots under a container, replacing what was
// there, and refusing without a plot template.

#include "game/plantation/grid_editor_tool.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/plantation/plot_behavior.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

// A bare plot is enough here, because the tests look only at its name, id, parent and position.
Template PlotTemplate() {
  return Template{"Plot", [](GameObject& root) { root.AddComponent<PlotBehavior>(); }};
}

class GridEditorToolTest : public testing_support::RuntimeTest {
 protected:
  // The container stands away from the origin, so plots placed from the world's origin instead of
  // the container would fail the offset checks.
  GridEditorTool& MakeTool(int rows, int columns, int firstId) {
    BuildScope build;
    container_ = CreateGameObject("Container");
    container_->transform().SetPosition({10, 1, -5});
    return *CreateGameObject("Tool")->AddComponent<GridEditorTool>([&](GridEditorTool& g) {
      g.rows = rows;
      g.columns = columns;
      g.startingPlotId = firstId;
      g.plotPrefab = PlotTemplate();
      g.plotContainer = &container_->transform();
    });
  }
  GameObject* container_ = nullptr;
};

TEST_F(GridEditorToolTest, NumbersThePlotsRowByRowAndPlacesThemFromTheContainer) {
  GridEditorTool& tool = MakeTool(3, 4, 101);
  tool.GenerateGrid();
  ASSERT_EQ(tool.generatedPlots.size(), 12u);
  GameObject* last = tool.generatedPlots.back().get();
  ASSERT_NE(last, nullptr);
  // Three rows of four numbered from 101 end at 101 + 11 = 112. The object's name and the plot's
  // id must agree.
  EXPECT_EQ(last->name, "Plot_112");
  EXPECT_EQ(last->GetComponent<PlotBehavior>()->plotId, "Plot_112");
  const Vector3 offset = last->transform().position() - container_->transform().position();
  // The last plot is in row 2, column 3. With a spacing of 3 that gives 3 × 3 = 9 along X and 2 ×
  // 3 = 6 along Z.
  EXPECT_NEAR(offset.x, 9, 1e-4f);
  EXPECT_NEAR(offset.y, 0, 1e-4f);
  EXPECT_NEAR(offset.z, 6, 1e-4f);
  // Row 1 begins with 105, one spacing along Z from the first plot.
  GameObject* rowOne = tool.generatedPlots[4].get();
  // Index 4 is the first plot after a full row of four columns, so its number is 101 + 4.
  EXPECT_EQ(rowOne->name, "Plot_105");
  EXPECT_NEAR((rowOne->transform().position() - container_->transform().position()).z, 3, 1e-4f);
  EXPECT_EQ(last->transform().parent(), &container_->transform());
  EXPECT_TRUE(log().Contains("[GridEditorTool] Generated 12 plots (3 rows x 4 columns)"));
}

TEST_F(GridEditorToolTest, GeneratingAgainLeavesOnlyTheNewGrid) {
  GridEditorTool& tool = MakeTool(3, 4, 101);
  {
    BuildScope build;
    // This plot was not made by the tool and is not in its list, so clearing has to go by what
    // stands under the container.
    Instantiate(PlotTemplate(), Vector3::zero(), Quaternion::identity(), &container_->transform())->name = "Stray";
  }
  tool.GenerateGrid();
  Step();
  EXPECT_TRUE(log().Contains("[GridEditorTool] Cleared 1 existing plots"));
  EXPECT_EQ(GameObject::Find("Stray"), nullptr);
  // A smaller second grid exposes leftovers: two rows of four use 101 to 108, so a surviving
  // Plot_109 could only come from the first grid.
  tool.rows = 2;
  tool.GenerateGrid();
  Step();
  EXPECT_TRUE(log().Contains("[GridEditorTool] Cleared 12 existing plots"));
  EXPECT_EQ(container_->transform().children().size(), 8u);
  EXPECT_EQ(FindObjectsOfType<PlotBehavior>().size(), 8u);
  EXPECT_EQ(GameObject::Find("Plot_109"), nullptr);
}

TEST_F(GridEditorToolTest, WithoutATemplateNothingIsTouched) {
  GridEditorTool& tool = MakeTool(3, 4, 1);
  tool.GenerateGrid();
  // A full grid exists before the template is taken away. The refusal must come before the
  // clearing, or the twelve plots would be lost with nothing to replace them.
  tool.plotPrefab = {};
  tool.GenerateGrid();
  Step();
  EXPECT_TRUE(log().Has(LogLevel::Error, "[GridEditorTool] Plot Prefab belum di-assign!"));
  EXPECT_EQ(container_->transform().children().size(), 12u);
}

TEST_F(GridEditorToolTest, TheDefaultsMakeTwentyPlotsUnderTheToolItself) {
  GridEditorTool* tool = nullptr;
  {
    BuildScope build;
    // No container is given, so the tool's own transform serves as the parent.
    tool = CreateGameObject("Tool")->AddComponent<GridEditorTool>([](GridEditorTool& g) { g.plotPrefab = PlotTemplate(); });
  }
  tool->GenerateGrid();
  ASSERT_EQ(tool->generatedPlots.size(), 20u);
  EXPECT_EQ(tool->generatedPlots[0]->name, "Plot_1");
  EXPECT_EQ(tool->generatedPlots[3]->name, "Plot_4");
  // Index 3 already lies one spacing along Z. With twenty plots that fits ten rows of two columns,
  // where index 3 is row 1, column 1.
  EXPECT_NEAR(tool->generatedPlots[3]->transform().position().z, 3, 1e-4f);
  EXPECT_EQ(tool->generatedPlots[19]->transform().parent(), &tool->transform());
}

}  // namespace
