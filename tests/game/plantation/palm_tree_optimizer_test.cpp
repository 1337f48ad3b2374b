// The tree culling: trees shown within the show distance and hidden beyond the hide distance with
// the band between keeping their state, the label and the sway switched by distance, the grid's
// reach and upkeep, and a scene without a player.

#include "game/plantation/palm_tree_optimizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "game/content/palm_templates.h"
#include "game/plantation/culling_grid.h"
#include "game/plantation/palm_leaves_swaying.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_lod.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

// player_ stays null until Optimizer creates a player, so PlayerAt may be called only after that.
// The renderer and collider helpers search the tree's children afresh on each call instead of
// using the lists the tree keeps.
class PalmTreeOptimizerTest : public testing_support::RuntimeTest {
 protected:
  PalmTreeOptimizer& Optimizer(bool withPlayer = true, bool grid = true) {
    BuildScope build;
    if (withPlayer) {
      player_ = CreateGameObject("Player");
      player_->SetTag("Player");
    }
    // The culling mode is set in the callback handed to AddComponent, so each test picks the grid
    // or the rotating pass as the component is made.
    return *CreateGameObject("PalmTreeOptimizer")->AddComponent<PalmTreeOptimizer>([&](PalmTreeOptimizer& o) {
      o.useSpatialGrid = grid;
    });
  }

  // A palm of the game's template at `at`, with the culling switch planting adds.
  static PalmTreeLOD& Palm(const Vector3& at) {
    BuildScope build;
    GameObject* tree = Instantiate(PalmTreeTemplate(), at);
    return *tree->AddComponent<PalmTreeLOD>();
  }

  void PlayerAt(float x, float z = 0, float y = 0) { player_->transform().SetPosition({x, y, z}); }
  // Long enough for one pass, whatever the timer stood at.
  void NextPass() { RunFor(0.55); }

  // One disabled renderer is enough for false, so a false result does not prove that all of them
  // are off. CollidersOn works the same way.
  static bool RenderersOn(const PalmTreeLOD& tree) {
    for (const Renderer* r : tree.gameObject().GetComponentsInChildren<Renderer>(true)) {
      if (!r->enabled()) return false;
    }
    return true;
  }
  static bool CollidersOn(const PalmTreeLOD& tree) {
    for (const Collider* c : tree.gameObject().GetComponentsInChildren<Collider>(true)) {
      if (!c->enabled()) return false;
    }
    return true;
  }

  GameObject* player_ = nullptr;
};

TEST_F(PalmTreeOptimizerTest, TheBandBetweenShowAndHideDistanceKeepsEitherState) {
  Optimizer();
  PlayerAt(0);
  PalmTreeLOD& tree = Palm({0, 0, 0});
  Step();
  EXPECT_FALSE(tree.IsVisible()) << "a new tree is hidden until the next pass";
  EXPECT_FALSE(RenderersOn(tree));
  EXPECT_FALSE(CollidersOn(tree));
  NextPass();
  ASSERT_TRUE(tree.IsVisible());
  EXPECT_TRUE(RenderersOn(tree));
  EXPECT_TRUE(CollidersOn(tree));

  // The player walks away and back; the tree is judged from where it stood when it registered.
  struct Row {
    float distance;
    bool visible;
  };
  // The order matters, because each row starts from the state the row before it left. 55 m comes
  // twice with opposite results: first for a shown tree, then for one hidden at 60.5. The rows at
  // 60 and 50 pin both limits as inclusive: at exactly 60 the tree stays shown, at exactly 50 it
  // comes back.
  const std::vector<Row> rows{{55, true}, {60, true}, {60.5f, false}, {55, false}, {50.01f, false}, {50, true}};
  // Distances are in 3D: the player stands level with the tree's root.
  for (const Row& row : rows) {
    PlayerAt(row.distance, 0, tree.CachedPosition().y);
    NextPass();
    EXPECT_EQ(tree.IsVisible(), row.visible) << row.distance;
    EXPECT_EQ(RenderersOn(tree), row.visible) << row.distance;
  }
  EXPECT_TRUE(tree.gameObject().activeSelf()) << "a hidden tree keeps running: its growth goes on";
}

TEST_F(PalmTreeOptimizerTest, ATreeMovedAfterRegisteringIsJudgedWhereItStoodAndSwaysAndLabelsOnlyClose) {
  Optimizer();
  PlayerAt(0);
  PalmTreeLOD& tree = Palm({30, 0, 0});
  auto* growth = tree.GetComponent<PalmTreeGrowth>();
  Step();
  // The move comes after the step that registers the tree and before the first pass. A pass that
  // read the live position would find it 500 m away and hide it.
  tree.transform().SetPosition({500, 0, 0});
  NextPass();
  ASSERT_TRUE(tree.IsVisible());
  EXPECT_TRUE(tree.IsSwayingActive()) << "30 m: within the sway distance";
  EXPECT_TRUE(tree.GetComponentInChildren<PalmLeavesSwaying>()->enabled());
  EXPECT_FALSE(tree.IsCanvasActive()) << "30 m: beyond the label distance";

  PlayerAt(15);
  NextPass();
  EXPECT_TRUE(tree.IsCanvasActive());
  EXPECT_FALSE(growth->harvestUIParent->activeSelf()) << "the label shows only on a ripe tree";

  // The tree is ripe now, but its label is switched by distance. Standing at 60 puts the player 30
  // m from the registered spot and turns the label off, so the return to 15 switches it on again
  // with the ripe flag set.
  growth->isReadyToHarvest = true;
  PlayerAt(60);
  NextPass();  // off beyond 20 m
  EXPECT_FALSE(tree.IsCanvasActive());
  PlayerAt(15);
  NextPass();
  EXPECT_TRUE(growth->harvestUIParent->activeSelf());

  // Measured from the registered x = 30, this is 45 m: past the sway distance but inside the 50 m
  // show distance.
  PlayerAt(30 + 45);
  NextPass();
  EXPECT_TRUE(tree.IsVisible());
  EXPECT_FALSE(tree.IsSwayingActive()) << "45 m: still shown, no sway";
  EXPECT_FALSE(tree.GetComponentInChildren<PalmLeavesSwaying>(true)->enabled());
  EXPECT_FALSE(growth->harvestUIParent->activeSelf());
}

TEST_F(PalmTreeOptimizerTest, TheGridReachesOneChunkBeyondTheHideDistanceAndFarChunksAreHidden) {
  // 50 + 10 is the hide distance of 60. With chunks of 25 that is 2.4, so three chunks, and one
  // more makes 4; with chunks of 10 it is six, and one more makes 7.
  EXPECT_EQ(GridRadius(50, 10, 25), 4);
  EXPECT_EQ(GridRadius(50, 10, 10), 7);
  PalmTreeOptimizer& optimizer = Optimizer();
  PlayerAt(0);
  PalmTreeLOD& near = Palm({10, 0, 10});
  PalmTreeLOD& far = Palm({40, 0, 0});
  Step();
  NextPass();
  ASSERT_TRUE(near.IsVisible() && far.IsVisible());
  EXPECT_EQ(optimizer.spatialGrid.size(), 2u);
  EXPECT_EQ(near.ChunkPosition(), (ChunkCoord{0, 0}));
  EXPECT_EQ(far.ChunkPosition(), (ChunkCoord{1, 0}));

  // 500 m away both chunks are far: the pass hides what they hold without judging each tree.
  PlayerAt(500);
  NextPass();
  EXPECT_FALSE(near.IsVisible());
  EXPECT_FALSE(far.IsVisible());
  EXPECT_FALSE(optimizer.spatialGrid.at(ChunkCoord{0, 0}).isActive);
  // The counts start at -1 because 0 is one of the expected results: a value the call did not
  // write would show up.
  int active = -1, inactive = -1, total = -1, chunks = -1;
  optimizer.GetPerformanceStats(active, inactive, total, chunks);
  EXPECT_EQ(active, 0);
  EXPECT_EQ(inactive, 2);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(chunks, 2);
}

TEST_F(PalmTreeOptimizerTest, DestroyedTreesLeaveTheListAndTheirChunk) {
  // Both modes run in the same scene, so the end of the loop body has to clear away the tree and
  // the optimizer before the next round.
  for (const bool grid : {true, false}) {
    SCOPED_TRACE(grid ? "grid" : "rotating");
    PalmTreeOptimizer& optimizer = Optimizer(grid, grid);
    // The player made in the first round is still in the scene. It is found again by its tag,
    // since a second one would leave two objects tagged Player.
    if (!grid) player_ = GameObject::FindWithTag("Player");
    PlayerAt(0);
    PalmTreeLOD& a = Palm({1, 0, 1});
    PalmTreeLOD& b = Palm({2, 0, 1});
    Step();
    ASSERT_EQ(optimizer.allTrees.size(), 2u);
    Destroy(&a.gameObject());
    NextPass();
    ASSERT_EQ(optimizer.allTrees.size(), 1u);
    EXPECT_EQ(optimizer.allTrees.front().get(), &b);
    EXPECT_EQ(optimizer.registeredTreeCount, 1);
    if (grid) {
      EXPECT_EQ(optimizer.spatialGrid.at(ChunkCoord{0, 0}).trees.size(), 1u);
    }
    EXPECT_TRUE(b.IsVisible());
    Destroy(&b.gameObject());
    Destroy(&optimizer.gameObject());
    Step();
  }
}

TEST_F(PalmTreeOptimizerTest, TheRotatingPassJudgesAFewTreesATime) {
  PalmTreeOptimizer& optimizer = Optimizer(true, false);
  optimizer.objectsPerCullingUpdate = 10;
  PlayerAt(0);
  std::vector<PalmTreeLOD*> trees;
  // The trees stand at 0 to 24 m, all inside the show distance, so the number shown equals the
  // number judged so far.
  for (int i = 0; i < 25; ++i) trees.push_back(&Palm({static_cast<float>(i), 0, 0}));
  Step();
  const auto shown = [&] {
    int n = 0;
    for (const PalmTreeLOD* t : trees) n += t->IsVisible();
    return n;
  };
  EXPECT_TRUE(optimizer.spatialGrid.empty());
  NextPass();
  EXPECT_EQ(shown(), 10);
  NextPass();
  EXPECT_EQ(shown(), 20);
  NextPass();
  EXPECT_EQ(shown(), 25);
  // Three passes of 10 make 30 judgements over 25 trees. The third takes the last five and then
  // the first five again, which leaves the index at 30 - 25 = 5.
  EXPECT_EQ(optimizer.currentCullingIndex, 5u) << "the index went round the end of the list";
}

TEST_F(PalmTreeOptimizerTest, SwitchingTheGridOnAtRunTimePutsTheTreesRegisteredWithoutItIntoIt) {
  PalmTreeOptimizer& optimizer = Optimizer(true, false);
  optimizer.objectsPerCullingUpdate = 10;
  PlayerAt(0);
  PalmTreeLOD& tree = Palm({3, 0, 3});
  Step();
  // The tree registered while the grid was off, so no chunk holds it yet. The next pass has to
  // enter it before it can be shown.
  optimizer.useSpatialGrid = true;
  NextPass();
  EXPECT_TRUE(tree.IsVisible()) << "a tree never entered would stay hidden for good";
  EXPECT_EQ(optimizer.spatialGrid.size(), 1u);
  // The chunk size changes while the tree is already entered. (3, 3) lies in chunk (0, 0) before
  // and after, and the pass must still find the tree there to hide it.
  optimizer.chunkSize = 10;
  PlayerAt(500);
  NextPass();
  EXPECT_FALSE(tree.IsVisible());
  EXPECT_EQ(tree.ChunkPosition(), (ChunkCoord{0, 0}));
}

TEST_F(PalmTreeOptimizerTest, WithoutAPlayerEveryTreeStaysShownWithItsColliders) {
  Optimizer(false);
  PalmTreeLOD& early = Palm({3, 0, 3});
  Step();
  // This tree arrives after the first step and stands 300 m out, beyond the hide distance from the
  // origin, so it would be hidden if the origin stood in for the missing player.
  PalmTreeLOD& late = Palm({300, 0, 3});
  Step();
  RunFor(2);
  for (const PalmTreeLOD* tree : {&early, &late}) {
    EXPECT_TRUE(tree->IsVisible());
    EXPECT_TRUE(RenderersOn(*tree));
    EXPECT_TRUE(CollidersOn(*tree));
  }
}

TEST_F(PalmTreeOptimizerTest, PalmRenderersCastNoShadows) {
  Optimizer();
  PalmTreeLOD& tree = Palm({3, 0, 3});
  Step();
  for (const Renderer* r : tree.gameObject().GetComponentsInChildren<Renderer>(true)) {
    EXPECT_EQ(r->shadowCastingMode, ShadowCastingMode::Off) << r->gameObject().name;
  }
  // Equal sizes show that the tree's own list missed none of the renderers a full search finds.
  EXPECT_EQ(tree.cachedRenderers.size(), tree.gameObject().GetComponentsInChildren<Renderer>(true).size());
}

}  // namespace
