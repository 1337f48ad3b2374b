/*
 * Follows the spawner settings between stored preferences, the panel's widgets and a live spawner.
 * At startup the stored values are limited to their ranges and handed to the spawner; Apply sends
 * the widget values to the spawner and to storage, and Reset restores the defaults and deletes the
 * keys. Preferences have to be set before Build, because its closing step is what makes the UI
 * load them. Tests restart the runtime before reading preferences back, to show that the values
 * were flushed and not merely set.
 */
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

// The pointers stay null until Build runs; the test without a spawner never calls it and makes its
// own objects.
class SpawnSettingsUITest : public testing_support::RuntimeTest {
 protected:
  void Build() {
    spawner = spawn_panels_testing::BuildSpawner([](RandomSpawnManager& s) { s.useAsyncSpawning = false; });
    panel = CreateGameObject("SpawnSettingsPanel");
    auto widget = [](const char* name) { return CreateGameObject(name); };
    ui = CreateGameObject("SpawnSettings")->AddComponent<SpawnSettingsUI>([&](SpawnSettingsUI& s) {
      s.settingsPanel = panel;
      s.toggleButton = widget("SpawnSettingsButton")->AddComponent<Button>();
      s.cullingDistanceSlider = widget("CullingDistanceSlider")->AddComponent<Slider>();
      s.cullingDistanceText = widget("CullingDistanceSliderText")->AddComponent<Text>();
      s.spawnCountSlider = widget("SpawnCountSlider")->AddComponent<Slider>();
      s.spawnCountText = widget("SpawnCountSliderText")->AddComponent<Text>();
      s.objectsPerFrameSlider = widget("ObjPerFrameSlider")->AddComponent<Slider>();
      s.objectsPerFrameText = widget("ObjPerFrameSliderText")->AddComponent<Text>();
      s.cullingIntervalSlider = widget("CullIntervalSlider")->AddComponent<Slider>();
      s.cullingIntervalText = widget("CullIntervalSliderText")->AddComponent<Text>();
      s.asyncSpawningToggle = widget("AsyncSpawningToggle")->AddComponent<Toggle>();
      s.spatialGridToggle = widget("SpatialGridToggle")->AddComponent<Toggle>();
      s.frustumCullingToggle = widget("FrustumCullingToggle")->AddComponent<Toggle>();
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
  // One row holds the stored values first and then, from wantCount on, what the spawner must end
  // up with.
  struct Case {
    int count, perFrame, async;
    float distance, interval;
    int grid, frustum;
    int wantCount, wantPerFrame;
    bool wantAsync;
    float wantDistance, wantInterval;
    bool wantGrid, wantFrustum;
  };
  // The first two rows push the numbers past opposite ends of their ranges: a count of 10,000,000
  // becomes 5000 and -7 becomes 10, while an interval of 9 becomes 2 and 0 becomes 0.1. The third
  // row lies inside the ranges and passes unchanged, even the fractional distance 87.5. A stored
  // switch is on only when it equals 1, so its frustum value of 3 reads as off.
  const Case cases[] = {
      {10'000'000, 0, 2, 500, 9, 2, 1, 5000, 1, false, 200, 2, false, true},  // 2 is not 1: off
      {-7, 999, 1, -40, 0, 0, 0, 10, 50, true, 20, 0.1f, false, false},
      {120, 5, 0, 87.5f, 0.7f, 1, 3, 120, 5, false, 87.5f, 0.7f, true, false},
  };
  for (const Case& c : cases) {
    // The rows share the same expectations, so the count tells which one failed.
    SCOPED_TRACE(c.count);
    PlayerPrefs::SetInt("Spawn_TotalCount", c.count);
    PlayerPrefs::SetInt("Spawn_ObjPerFrame", c.perFrame);
    PlayerPrefs::SetInt("Spawn_Async", c.async);
    PlayerPrefs::SetFloat("Spawn_CullingDistance", c.distance);
    PlayerPrefs::SetFloat("Spawn_CullInterval", c.interval);
    PlayerPrefs::SetInt("Spawn_SpatialGrid", c.grid);
    PlayerPrefs::SetInt("Spawn_FrustumCulling", c.frustum);
    // Flushed first, so that the values outlive the restart on the next line.
    PlayerPrefs::Save();
    RestartAfterCrash();
    Build();
    EXPECT_TRUE(ui->isInitialized());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(spawner->totalSpawnCount, c.wantCount);
    EXPECT_EQ(spawner->objectsPerFrame, c.wantPerFrame);
    EXPECT_EQ(spawner->useAsyncSpawning, c.wantAsync);
    EXPECT_FLOAT_EQ(spawner->cullingDistance, c.wantDistance);
    EXPECT_FLOAT_EQ(spawner->cullingUpdateInterval, c.wantInterval);
    EXPECT_EQ(spawner->useSpatialGrid, c.wantGrid);
    EXPECT_EQ(spawner->useFrustumCulling, c.wantFrustum);
    EXPECT_EQ(ui->frustumCullingToggle->isOn(), c.wantFrustum);
    // The widgets show the limited value, not the stored one: the first row reads 5000.
    EXPECT_FLOAT_EQ(ui->spawnCountSlider->value(), static_cast<float>(c.wantCount));
    EXPECT_EQ(ui->spawnCountText->text, "Spawn Count: " + std::to_string(c.wantCount));
    RestartAfterCrash();
  }
}

TEST_F(SpawnSettingsUITest, MissingKeysLeaveTheSpawnersOwnValues) {
  Build();
  EXPECT_EQ(spawner->totalSpawnCount, 50);
  EXPECT_EQ(spawner->objectsPerFrame, 10);
  // Build switched this off, while Reset would switch it on, so a missing key keeps the spawner's
  // value and does not fall back on the reset default.
  EXPECT_FALSE(spawner->useAsyncSpawning);
  EXPECT_EQ(ui->objectsPerFrameText->text, "Obj/Frame: 10");
  EXPECT_EQ(ui->cullingDistanceText->text, "Culling Dist: 50m");
  // The label has one decimal and a comma as separator.
  EXPECT_EQ(ui->cullingIntervalText->text, "Cull Interval: 0,5s");
  EXPECT_TRUE(spawner->useSpatialGrid);
  EXPECT_FALSE(spawner->useFrustumCulling);
}

// The performance settings write the same culling distance; opening the panel shows the value
// the spawner has now, whoever wrote it last.
TEST_F(SpawnSettingsUITest, OpeningThePanelShowsTheDistanceTheSpawnerHasNow) {
  Build();
  // Written straight to the spawner, so the slider can learn of it only by reading it again when
  // the panel opens.
  spawner->cullingDistance = 140;
  ASSERT_TRUE(ClickObjectByName("SpawnSettingsButton"));
  EXPECT_FLOAT_EQ(ui->cullingDistanceSlider->value(), 140);
  EXPECT_EQ(ui->cullingDistanceText->text, "Culling Dist: 140m");
  ui->cullingDistanceSlider->UserSetValue(35.6f);
  // Whole labels cut fractions off, so 36 and not 35 shows that the slider had already rounded
  // 35.6 before the label was made.
  EXPECT_EQ(ui->cullingDistanceText->text, "Culling Dist: 36m");
  ui->cullingIntervalSlider->UserSetValue(1.25f);
  // The tie 1.25 goes up to 1,3 here, unlike the loading percentage, where 12.5 goes down to 12.
  // Only the label is rounded; the spawner receives the full 1.25 below.
  EXPECT_EQ(ui->cullingIntervalText->text, "Cull Interval: 1,3s");
  ui->frustumCullingToggle->SetIsOn(true);
  ASSERT_TRUE(ClickObjectByName("SpawnApplyButton"));
  EXPECT_FLOAT_EQ(spawner->cullingDistance, 36);
  EXPECT_FLOAT_EQ(spawner->cullingUpdateInterval, 1.25f);
  EXPECT_TRUE(spawner->useFrustumCulling);
  RestartAfterCrash();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Spawn_CullingDistance"), 36);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Spawn_CullInterval"), 1.25f);
  EXPECT_EQ(PlayerPrefs::GetInt("Spawn_SpatialGrid", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Spawn_FrustumCulling", -1), 1);
}

TEST_F(SpawnSettingsUITest, ApplyingACountTakesEffectWithTheNextFreshFieldOnly) {
  Build();
  RunFor(1.5);
  // The field has to be complete before the count changes, so that any later difference could come
  // only from Apply.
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
  // A few more frames give the spawner the chance to react to the new count; the placed field must
  // stay at 50.
  StepFrames(5);
  EXPECT_EQ(spawner->spawnedObjects.size(), 50u);

  RestartAfterCrash();  // stored and flushed
  EXPECT_EQ(PlayerPrefs::GetInt("Spawn_TotalCount"), 121);
  // Apply also stores settings nobody touched: 10 is the value the spawner started with.
  EXPECT_EQ(PlayerPrefs::GetInt("Spawn_ObjPerFrame"), 10);
  EXPECT_EQ(PlayerPrefs::GetInt("Spawn_Async"), 1);
}

TEST_F(SpawnSettingsUITest, ResetRestoresTheDefaultsAndForgetsTheKeys) {
  PlayerPrefs::SetInt("Spawn_TotalCount", 300);
  Build();
  // Proves that the stored 300 was loaded, so the 50 expected after the reset cannot simply be the
  // starting value.
  ASSERT_EQ(spawner->totalSpawnCount, 300);
  ASSERT_TRUE(ClickObjectByName("SpawnSettingsButton"));
  ASSERT_TRUE(ClickObjectByName("SpawnResetButton"));
  EXPECT_TRUE(log().Contains("[SpawnSettingsUI] Reset to defaults."));
  EXPECT_EQ(spawner->totalSpawnCount, 50);
  // Build turned this off, so finding it on shows that Reset wrote to the spawner as well as to
  // the widget.
  EXPECT_TRUE(spawner->useAsyncSpawning);
  EXPECT_TRUE(ui->asyncSpawningToggle->isOn());
  for (const char* key : {"Spawn_CullingDistance", "Spawn_TotalCount", "Spawn_ObjPerFrame", "Spawn_CullInterval",
                          "Spawn_Async", "Spawn_SpatialGrid", "Spawn_FrustumCulling"}) {
    // The keys are removed rather than overwritten with defaults, so the next start takes the
    // spawner's own values.
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  }
  EXPECT_FLOAT_EQ(spawner->cullingDistance, 50);
  EXPECT_FLOAT_EQ(spawner->cullingUpdateInterval, 0.5f);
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
  // Startup gives up here before it hides the panel, whereas the loading panel is hidden even when
  // the spawner is missing.
  EXPECT_TRUE(log().Contains("[SpawnSettingsUI] RandomSpawnManager not found!"));
  EXPECT_TRUE(lonePanel->activeSelf());  // as the scene left it
  ClickObjectByName("SpawnSettingsButton");
  EXPECT_TRUE(lonePanel->activeSelf());
}

TEST(SpawnSettingsLabelTest, LabelsCutTheValueTowardZeroAndJoinTheUnit) {
  // 87.9 becomes 87 because the fraction is dropped, not rounded. The unit follows the number
  // without a space, and an empty unit adds nothing.
  EXPECT_EQ(SpawnSettingsUI::WholeLabel("Culling Dist", 87.9f, "m"), "Culling Dist: 87m");
  EXPECT_EQ(SpawnSettingsUI::WholeLabel("Spawn Count", 10, ""), "Spawn Count: 10");
  EXPECT_EQ(SpawnSettingsUI::DecimalLabel("Cull Interval", 0.5f, "s"), "Cull Interval: 0,5s");
}

}  // namespace
