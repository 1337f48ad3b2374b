#include "game/obstacles/spawn_settings_ui.h"

#include <gtest/gtest.h>

#include "engine/prefs/player_prefs.h"
#include "engine/ui/pointer.h"
#include "game/obstacles/spawn_panels_world.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::RandomSpawnManager;
using palmgrove::SpawnSettingsUI;

namespace {

class SpawnSettingsUITest : public testing_support::RuntimeTest {
 protected:
  void Build() {
    spawner = spawn_panels_testing::BuildSpawner([](RandomSpawnManager& s) { s.useAsyncSpawning = false; });
    panel = CreateGameObject("SpawnSettingsPanel");
    auto widget = [](const char* name) { return CreateGameObject(name); };
    ui = CreateGameObject("SpawnSettings")->AddComponent<SpawnSettingsUI>([&](SpawnSettingsUI& s) {
      s.settingsPanel = panel;
      s.toggleButton = widget("SpawnSettingsButton")->AddComponent<Button>();
      s.spawnCountSlider = widget("SpawnCountSlider")->AddComponent<Slider>();
      s.spawnCountText = widget("SpawnCountSliderText")->AddComponent<Text>();
      s.objectsPerFrameSlider = widget("ObjPerFrameSlider")->AddComponent<Slider>();
      s.objectsPerFrameText = widget("ObjPerFrameSliderText")->AddComponent<Text>();
      s.asyncSpawningToggle = widget("AsyncSpawningToggle")->AddComponent<Toggle>();
      s.applyButton = widget("SpawnApplyButton")->AddComponent<Button>();
      s.resetButton = widget("SpawnResetButton")->AddComponent<Button>();
      s.closeButton = widget("SpawnCloseButton")->AddComponent<Button>();
    });
    Step();
  }

  RandomSpawnManager* spawner = nullptr;
  GameObject* panel = nullptr;
  SpawnSettingsUI* ui = nullptr;
};

TEST_F(SpawnSettingsUITest, StoredValuesReachTheSpawnerBroughtIntoTheSliderRanges) {
  struct Case {
    int count, perFrame, async;
    int wantCount, wantPerFrame;
    bool wantAsync;
  };
  const Case cases[] = {
      {10'000'000, 0, 2, 5000, 1, false},  // 2 is not 1: off
      {-7, 999, 1, 10, 50, true},
      {120, 5, 0, 120, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    PlayerPrefs::SetInt("Spawn_TotalCount", c.count);
    PlayerPrefs::SetInt("Spawn_ObjPerFrame", c.perFrame);
    PlayerPrefs::SetInt("Spawn_Async", c.async);
    PlayerPrefs::Save();
    RestartAfterCrash();
    Build();
    EXPECT_TRUE(ui->isInitialized());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(spawner->totalSpawnCount, c.wantCount);
    EXPECT_EQ(spawner->objectsPerFrame, c.wantPerFrame);
    EXPECT_EQ(spawner->useAsyncSpawning, c.wantAsync);
    EXPECT_FLOAT_EQ(ui->spawnCountSlider->value(), static_cast<float>(c.wantCount));
    EXPECT_EQ(ui->spawnCountText->text, "Spawn Count: " + std::to_string(c.wantCount));
    RestartAfterCrash();
  }
}

TEST_F(SpawnSettingsUITest, MissingKeysLeaveTheSpawnersOwnValues) {
  Build();
  EXPECT_EQ(spawner->totalSpawnCount, 50);
  EXPECT_EQ(spawner->objectsPerFrame, 10);
  EXPECT_FALSE(spawner->useAsyncSpawning);
  EXPECT_EQ(ui->objectsPerFrameText->text, "Obj/Frame: 10");
}

TEST_F(SpawnSettingsUITest, ApplyingACountTakesEffectWithTheNextFreshFieldOnly) {
  Build();
  RunFor(1.5);
  ASSERT_EQ(spawner->spawnedObjects.size(), 50u);
  ASSERT_TRUE(ClickObjectByName("SpawnSettingsButton"));
  EXPECT_TRUE(panel->activeSelf());
  ui->spawnCountSlider->UserSetValue(120.7f);
  EXPECT_EQ(ui->spawnCountText->text, "Spawn Count: 121");  // whole numbers; the label follows the drag
  ui->asyncSpawningToggle->SetIsOn(true);
  ASSERT_TRUE(ClickObjectByName("SpawnApplyButton"));
  EXPECT_TRUE(log().Contains("[SpawnSettingsUI] Settings applied & saved."));
  EXPECT_EQ(spawner->totalSpawnCount, 121);
  EXPECT_TRUE(spawner->useAsyncSpawning);
  StepFrames(5);
  EXPECT_EQ(spawner->spawnedObjects.size(), 50u);

  RestartAfterCrash();  // stored and flushed
  EXPECT_EQ(PlayerPrefs::GetInt("Spawn_TotalCount"), 121);
  EXPECT_EQ(PlayerPrefs::GetInt("Spawn_ObjPerFrame"), 10);
  EXPECT_EQ(PlayerPrefs::GetInt("Spawn_Async"), 1);
}

TEST_F(SpawnSettingsUITest, ResetRestoresTheDefaultsAndForgetsTheKeys) {
  PlayerPrefs::SetInt("Spawn_TotalCount", 300);
  Build();
  ASSERT_EQ(spawner->totalSpawnCount, 300);
  ASSERT_TRUE(ClickObjectByName("SpawnSettingsButton"));
  ASSERT_TRUE(ClickObjectByName("SpawnResetButton"));
  EXPECT_TRUE(log().Contains("[SpawnSettingsUI] Reset to defaults."));
  EXPECT_EQ(spawner->totalSpawnCount, 50);
  EXPECT_TRUE(spawner->useAsyncSpawning);
  EXPECT_TRUE(ui->asyncSpawningToggle->isOn());
  EXPECT_FALSE(PlayerPrefs::HasKey("Spawn_TotalCount"));
  ASSERT_TRUE(ClickObjectByName("SpawnCloseButton"));
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(SpawnSettingsUITest, WithoutASpawnerNothingIsWired) {
  GameObject* lonePanel = CreateGameObject("SpawnSettingsPanel");
  CreateGameObject("SpawnSettings")->AddComponent<SpawnSettingsUI>([&](SpawnSettingsUI& s) {
    s.settingsPanel = lonePanel;
    s.toggleButton = CreateGameObject("SpawnSettingsButton")->AddComponent<Button>();
  });
  Step();
  EXPECT_TRUE(log().Contains("[SpawnSettingsUI] RandomSpawnManager not found!"));
  EXPECT_TRUE(lonePanel->activeSelf());  // as the scene left it
  ClickObjectByName("SpawnSettingsButton");
  EXPECT_TRUE(lonePanel->activeSelf());
}

TEST(SpawnSettingsLabelTest, LabelsCutTheValueTowardZeroAndJoinTheUnit) {
  EXPECT_EQ(SpawnSettingsUI::WholeLabel("Culling Dist", 87.9f, "m"), "Culling Dist: 87m");
  EXPECT_EQ(SpawnSettingsUI::WholeLabel("Spawn Count", 10, ""), "Spawn Count: 10");
  EXPECT_EQ(SpawnSettingsUI::DecimalLabel("Cull Interval", 0.5f, "s"), "Cull Interval: 0,5s");
}

}  // namespace
