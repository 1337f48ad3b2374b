/*
 * Drives a spawner frame by frame and checks how a loading panel follows it through its progress
 * and completion events. A field placed over several frames opens the panel and fills the bar and
 * texts, while one placed at once finishes without opening it. Build creates the spawner before
 * the UI and then steps once, so the UI has subscribed and hidden its panel before a test goes on.
 */
#include "game/obstacles/spawn_loading_ui.h"

#include <gtest/gtest.h>

#include "game/obstacles/spawn_panels_world.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::RandomSpawnManager;
using palmgrove::SpawnLoadingUI;

namespace {

class SpawnLoadingUITest : public testing_support::RuntimeTest {
 protected:
  void Build(bool async) {
    spawner = spawn_panels_testing::BuildSpawner([&](RandomSpawnManager& s) {
      s.useAsyncSpawning = async;
      // The field holds 50 objects, so 5 per frame spreads it over 10 frames, enough for the loop
      // to catch the panel open.
      s.objectsPerFrame = 5;
    });
    panel = CreateGameObject("SpawnLoadingPanel");
    ui = CreateGameObject("SpawnLoading")->AddComponent<SpawnLoadingUI>([&](SpawnLoadingUI& l) {
      l.loadingPanel = panel;
      l.progressBar = CreateGameObject("SpawnProgressBar")->AddComponent<Slider>();
      l.progressText = CreateGameObject("SpawnProgressText")->AddComponent<Text>();
      l.statusText = CreateGameObject("SpawnStatusText")->AddComponent<Text>();
    });
    spawner->OnSpawnProgress.Add([&](float) { shownWhileProgress.push_back(panel->activeSelf()); });
    Step();
  }

  RandomSpawnManager* spawner = nullptr;
  GameObject* panel = nullptr;
  SpawnLoadingUI* ui = nullptr;
  std::vector<bool> shownWhileProgress;
};

TEST_F(SpawnLoadingUITest, ThePanelShowsExactlyWhileAFieldIsPlacedOverFrames) {
  Build(true);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(log().Contains("[SpawnLoadingUI] Subscribed to RandomSpawnManager events"));
  bool seenShown = false;
  for (int i = 0; i < 200; ++i) {  // the field starts 1 s in and takes 10 batches
    Step();
    // Both must hold in the same frame, so a panel that opens only after placing has ended does
    // not count.
    if (spawner->isSpawning && panel->activeSelf()) seenShown = true;
  }
  EXPECT_TRUE(seenShown);
  EXPECT_FALSE(panel->activeSelf());
  // The widgets keep their last values once the panel is hidden, so the finished state can still
  // be read.
  EXPECT_EQ(ui->progressText->text, "100%");
  EXPECT_EQ(ui->statusText->text, "Loading environment...");
  EXPECT_FLOAT_EQ(ui->progressBar->value(), 1);
  EXPECT_TRUE(log().Contains("[SpawnLoadingUI] Showing loading panel"));
  EXPECT_TRUE(log().Contains("[SpawnLoadingUI] Spawn complete! Hiding loading panel"));
}

TEST_F(SpawnLoadingUITest, AnImmediatePlacementShowsNoPanel) {
  Build(false);
  RunFor(1.5);
  // The field must really be placed by now, or the absent log line below would prove nothing.
  ASSERT_EQ(spawner->spawnedObjects.size(), 50u);
  EXPECT_FALSE(log().Contains("[SpawnLoadingUI] Showing loading panel"));
  EXPECT_TRUE(log().Contains("[SpawnLoadingUI] Spawn complete! Hiding loading panel"));
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SpawnLoadingUITest, WithoutASpawnerItWarnsAndHidesThePanel) {
  GameObject* lonePanel = CreateGameObject("SpawnLoadingPanel");
  CreateGameObject("SpawnLoading")->AddComponent<SpawnLoadingUI>([&](SpawnLoadingUI& l) {
    l.loadingPanel = lonePanel;
  });
  Step();
  EXPECT_TRUE(log().Contains("[SpawnLoadingUI] RandomSpawnManager.Instance not found!"));
  EXPECT_FALSE(lonePanel->activeSelf());
}

TEST(SpawnLoadingPercentTest, HalvesGoToTheEvenNeighbour) {
  const struct {
    float progress;
    // 0.125 gives 12.5 and goes down to 12, while 0.375 gives 37.5 and goes up to 38. Both are
    // exact in binary, so they are true ties.
    const char* text;
  } cases[] = {{0.125f, "12%"}, {0.375f, "38%"}, {0.5f, "50%"}, {0, "0%"}, {1, "100%"}, {0.666f, "67%"}};
  for (const auto& c : cases) EXPECT_EQ(SpawnLoadingUI::PercentText(c.progress), c.text) << c.progress;
}

}  // namespace
