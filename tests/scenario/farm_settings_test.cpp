// The settings on the built-in farm, played at the keyboard and mouse: the panel opened from the
// HUD holds the player and frees the pointer, a preset chosen and applied acts on the engine and
// is found again at the next start, Escape closes the panels, the obstacle panel opens from it,
// and the bonus-money button waits for an advertisement that never comes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/widgets.h"
#include "game/content/game_setup.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/player/first_person_controller.h"
#include "scenario/farm_player.h"
#include "support/test_runtime.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::QualitySettings;
using scenario::FarmPlayer;

class FarmSettingsTest : public ::testing::Test {
 protected:
  FarmSettingsTest() { Start(); }
  ~FarmSettingsTest() override { Quit(); }

  void Start() {
    runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{dir_.path(), true});
    palmgrove::StartGame(*runtime_);
    me_ = std::make_unique<FarmPlayer>(*runtime_);
    me_->Frames(3);
  }
  void Quit() {
    me_.reset();
    if (runtime_) runtime_->Quit();
    runtime_.reset();
  }
  // A dropdown's option or a slider's value, as an input script's select and slide give them.
  void Set(const std::string& name, float value) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::SetValue;
    e.name = name;
    e.x = value;
    runtime_->System<engine::InputSystem>().Queue(e);
    me_->Frames();
  }
  static int Shown(const std::string& dropdown) { return GameObject::Find(dropdown)->GetComponent<engine::Dropdown>()->value(); }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<FarmPlayer> me_;
};

TEST_F(FarmSettingsTest, AnAppliedPresetActsOnTheEngineAndIsFoundAgainAtTheNextStart) {
  QualitySettings& first = QualitySettings::Current();
  EXPECT_EQ(first.targetFrameRate, 120);
  EXPECT_FLOAT_EQ(first.renderScale, 0.6f);
  EXPECT_EQ(FarmPlayer::Label("RewardMoneyButtonLabel"), "Loading iklan...");
  EXPECT_EQ(FarmPlayer::Label("RewardSesiText"), "Sesi: 5/5");

  me_->ClickOn("PengaturanButton");
  ASSERT_TRUE(FarmPlayer::Shows("PengaturanPanel"));
  const engine::Vector3 before = FarmPlayer::Feet();
  me_->Hold(KeyCode::W);  // the open panel holds the player
  me_->Wait(0.5);
  me_->Release(KeyCode::W);
  EXPECT_LT(FarmPlayer::Across(before, FarmPlayer::Feet()), 0.01f);

  Set("PresetDropdown", 0);  // Paling Kentang
  Set("SensitivitasSlider", 2);
  EXPECT_FLOAT_EQ(first.renderScale, 0.6f) << "nothing changes before Terapkan";
  me_->ClickOn("TerapkanButton");
  EXPECT_EQ(first.targetFrameRate, 60);
  EXPECT_EQ(first.globalTextureMipmapLimit, 2);
  EXPECT_FLOAT_EQ(first.renderScale, 0.5f);
  EXPECT_FLOAT_EQ(palmgrove::FirstPersonController::Instance()->mouseSensitivity, 2);

  me_->ClickOn("PenghalangButton");
  EXPECT_TRUE(FarmPlayer::Shows("SpawnSettingsPanel"));
  me_->TapKey(KeyCode::Escape);  // the obstacle panel first, then the settings
  EXPECT_FALSE(FarmPlayer::Shows("SpawnSettingsPanel"));
  EXPECT_TRUE(FarmPlayer::Shows("PengaturanPanel"));
  me_->TapKey(KeyCode::Escape);
  EXPECT_FALSE(FarmPlayer::Shows("PengaturanPanel"));
  me_->Hold(KeyCode::W);
  me_->Wait(0.5);
  me_->Release(KeyCode::W);
  EXPECT_GT(FarmPlayer::Across(before, FarmPlayer::Feet()), 0.5f) << "the player walks again";

  Quit();
  Start();
  QualitySettings& second = QualitySettings::Current();
  EXPECT_EQ(second.targetFrameRate, 60);
  EXPECT_FLOAT_EQ(second.renderScale, 0.5f);
  EXPECT_EQ(second.shadows, engine::ShadowQuality::Disable);
  EXPECT_FLOAT_EQ(palmgrove::FirstPersonController::Instance()->mouseSensitivity, 2);
  me_->ClickOn("PengaturanButton");
  EXPECT_EQ(Shown("PresetDropdown"), 0);
  EXPECT_EQ(Shown("FpsDropdown"), 1);
}

TEST_F(FarmSettingsTest, TheObstaclePanelsCountReachesTheNextFreshField) {
  me_->Wait(3);  // the first field, 50 obstacles
  auto* spawner = palmgrove::RandomSpawnManager::Instance();
  ASSERT_NE(spawner, nullptr);
  me_->ClickOn("PengaturanButton");
  me_->ClickOn("PenghalangButton");
  EXPECT_EQ(FarmPlayer::Label("SpawnCountSliderText"), "Spawn Count: 50");
  Set("SpawnCountSlider", 80);
  EXPECT_EQ(FarmPlayer::Label("SpawnCountSliderText"), "Spawn Count: 80");
  me_->ClickOn("SpawnApplyButton");
  EXPECT_EQ(spawner->totalSpawnCount, 80);
  const std::size_t standing = spawner->spawnedObjects.size();
  me_->Wait(1);
  EXPECT_EQ(spawner->spawnedObjects.size(), standing) << "the field is not scattered again";

  Quit();
  Start();
  EXPECT_EQ(palmgrove::RandomSpawnManager::Instance()->totalSpawnCount, 80);
}

}  // namespace
