/*
 * Follows a setting from its control on the panel, through the apply button and the manager, to
 * the engine's quality, sound, culling and mouse values and to the stored keys. Build makes the
 * scene and runs one frame, in which the panel loads stored or first-start values and applies
 * them. Tests then move controls, click apply or reset and compare the engine's state. A simulated
 * crash loses what was not flushed, so keys read after it show that the flush took place. The last
 * tests cover a panel without a manager, a second manager, the frame counter and the saver.
 */
#include "game/settings/performance_settings_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/quality_settings.h"
#include "engine/render/renderers.h"
#include "engine/ui/gui_label.h"
#include "engine/ui/pointer.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/plantation/palm_tree_optimizer.h"
#include "game/player/player_rig.h"
#include "game/settings/performance_manager.h"
#include "game/settings/performance_settings_saver.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::PalmTreeOptimizer;
using palmgrove::PerformanceManager;
using palmgrove::PerformanceSettingsSaver;
using palmgrove::PerformanceSettingsUI;
using palmgrove::RandomSpawnManager;
using QualityPreset = PerformanceManager::QualityPreset;

namespace {

// Spelled out here as literals: if a key were renamed, the checks would fail, just as settings
// already saved under the old name would no longer be found.
constexpr const char* kAllKeys[] = {"PS_Preset", "PS_FPS",         "PS_Texture",     "PS_Shadow",           "PS_Audio",
                                    "PS_Musik",  "PS_JarakRender", "PS_RenderScale", "PS_CameraSensitivity"};

// The farm's settings as the scene holds them: the manager, the sun, a palm optimizer, a player
// and the panel with every control, through the first frame.
class PerformanceSettingsTest : public testing_support::RuntimeTest {
 protected:
  // Stored values a test wants loaded must be written before this call. It can be called again
  // after a restart and then sets the fixture's pointers to the new scene.
  void Build(const std::function<void(PerformanceManager&)>& tune = {}) {
    manager = CreateGameObject("PerformanceManager")->AddComponent<PerformanceManager>([&](PerformanceManager& m) {
      m.logSettings = true;
      if (tune) tune(m);
    });
    GameObject* sunObject = CreateGameObject("Sun");
    sun = sunObject->AddComponent<Light>();
    music = CreateGameObject("Musik")->AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
    // Handed over before the first Step, so the manager has the music source when the panel first
    // applies its volumes.
    manager->bgmSource = music;
    palms = CreateGameObject("PalmTreeOptimizer")->AddComponent<PalmTreeOptimizer>();
    obstacles = CreateGameObject("RandomSpawnManager")->AddComponent<RandomSpawnManager>();
    rig = player_testing::BuildPlayerRig();
    GameObject* panel = CreateGameObject("PengaturanPanel");
    auto widget = [&](const char* name) { return CreateGameObject(name); };
    // The panel gets its controls while it is being added, because it fills them during the Step
    // below.
    ui = panel->AddComponent<PerformanceSettingsUI>([&](PerformanceSettingsUI& p) {
      p.presetDropdown = widget("PresetDropdown")->AddComponent<Dropdown>();
      p.fpsDropdown = widget("FpsDropdown")->AddComponent<Dropdown>();
      p.textureDropdown = widget("TextureDropdown")->AddComponent<Dropdown>();
      p.shadowToggle = widget("ShadowToggle")->AddComponent<Toggle>();
      p.audioSlider = widget("AudioSlider")->AddComponent<Slider>();
      p.musikSlider = widget("MusikSlider")->AddComponent<Slider>();
      p.jarakRenderSlider = widget("JarakRenderSlider")->AddComponent<Slider>();
      p.resolusiSlider = widget("ResolusiSlider")->AddComponent<Slider>();
      p.cameraSensitivitySlider = widget("SensitivitasSlider")->AddComponent<Slider>();
      p.terapkanButton = widget("TerapkanButton")->AddComponent<Button>();
      p.resetButton = widget("ResetButton")->AddComponent<Button>();
      p.closeButton = widget("CloseButton")->AddComponent<Button>();
    });
    Step();
  }
  // Asked anew at each use, so no reference is kept across a restart.
  QualitySettings& quality() { return QualitySettings::Current(); }
  void Terapkan() { ASSERT_TRUE(ClickObjectByName("TerapkanButton")); }

  // These belong to the scene of the latest Build. After a restart the tests read stored keys
  // alone until they build again.
  PerformanceManager* manager = nullptr;
  Light* sun = nullptr;
  AudioSource* music = nullptr;
  PalmTreeOptimizer* palms = nullptr;
  RandomSpawnManager* obstacles = nullptr;
  player_testing::PlayerRig rig;
  PerformanceSettingsUI* ui = nullptr;
};

TEST_F(PerformanceSettingsTest, AFirstStartAppliesItsOwnValuesNotTheNormalPresetAndStoresAllNineKeys) {
  Build();
  EXPECT_EQ(ui->presetDropdown->value(), 2);
  EXPECT_EQ(ui->presetDropdown->options,
            (std::vector<std::string>{"Paling Kentang", "Kentang", "Normal", "Tinggi", "Ultra"}));
  EXPECT_EQ(ui->fpsDropdown->options, (std::vector<std::string>{"30", "60", "120", "240", "Unlimited"}));
  EXPECT_EQ(ui->textureDropdown->options, (std::vector<std::string>{"Burik", "Normal", "Tinggi"}));
  EXPECT_EQ(quality().targetFrameRate, 120);
  EXPECT_EQ(quality().vSyncCount, 0);
  EXPECT_EQ(quality().globalTextureMipmapLimit, 1);
  EXPECT_EQ(quality().shadows, ShadowQuality::Disable);  // the Normal preset would turn them on
  EXPECT_EQ(sun->shadows, LightShadows::None);
  // 0.6 and 60 m are first-start values. The Normal row, as applied in EachPresetAppliesItsRow,
  // has 0.7 and 50 m, although the preset shown is Normal in both cases.
  EXPECT_FLOAT_EQ(quality().renderScale, 0.6f);
  EXPECT_FLOAT_EQ(palms->cullingDistance, 60);
  EXPECT_FLOAT_EQ(rig.controller->mouseSensitivity, 5);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  EXPECT_TRUE(log().Contains(
      "[SettingsUI] Terapkan: preset=Normal fps=FPS_120 tex=Normal shadow=False scale=0,60 audio=1,00 musik=1,00 "
      "jarak=60 camSens=5,00"));

  RestartAfterCrash();  // flushed, not only written
  for (const char* key : kAllKeys) EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
  // The default of -1 is no valid choice, so a missing key cannot pass for a stored one.
  EXPECT_EQ(PlayerPrefs::GetInt("PS_FPS", -1), 2);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("PS_RenderScale"), 0.6f);
}

TEST_F(PerformanceSettingsTest, StoredValuesOutOfRangeAreBroughtToTheNearestControlValue) {
  struct Case {
    int fps;
    float distance;
    float scale;
    float sensitivity;
    int shownFps;
    int frameCap;
    float shownDistance;
    float appliedScale;
    float appliedSensitivity;
  };
  // The first four numbers are stored, the other six expected. Row one lies above the ranges:
  // choice 7 becomes 4, which is no frame cap (-1), 500 m becomes 200 and sensitivity 50 becomes
  // 10. Row two lies below them: -3 becomes 0, 5 m becomes 20 and -2 becomes 0.1. Row three keeps
  // its choice and sensitivity, while 120.4 m is rounded to 120 and the scale is raised to the
  // minimum.
  const Case cases[] = {
      {7, 500, 3, 50, 4, -1, 200, 1, 10},
      {-3, 5, -1, -2, 0, 30, 20, PerformanceManager::kMinRenderScale, 0.1f},
      {1, 120.4f, 0.1f, 2.5f, 1, 60, 120, PerformanceManager::kMinRenderScale, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fps);
    PlayerPrefs::SetInt("PS_FPS", c.fps);
    PlayerPrefs::SetFloat("PS_JarakRender", c.distance);
    PlayerPrefs::SetFloat("PS_RenderScale", c.scale);
    PlayerPrefs::SetFloat("PS_CameraSensitivity", c.sensitivity);
    // Needed before the restart, which would otherwise lose the four values and let Build load
    // something else.
    PlayerPrefs::Save();
    RestartAfterCrash();
    Build();
    EXPECT_EQ(ui->fpsDropdown->value(), c.shownFps);
    EXPECT_EQ(quality().targetFrameRate, c.frameCap);
    EXPECT_FLOAT_EQ(ui->jarakRenderSlider->value(), c.shownDistance);
    EXPECT_FLOAT_EQ(palms->cullingDistance, c.shownDistance);
    EXPECT_FLOAT_EQ(obstacles->cullingDistance, c.shownDistance);
    EXPECT_FLOAT_EQ(quality().renderScale, c.appliedScale);
    EXPECT_FLOAT_EQ(rig.controller->mouseSensitivity, c.appliedSensitivity);
    // Clears this row's scene. The next row then writes over the corrected values that Build has
    // just stored.
    RestartAfterCrash();
  }
}

TEST_F(PerformanceSettingsTest, APresetFillsTheControlsButChangesNothingUntilApplied) {
  Build();
  ASSERT_TRUE(ui->presetDropdown->UserSelect(4));  // Ultra
  EXPECT_EQ(ui->fpsDropdown->value(), 4);
  EXPECT_EQ(ui->textureDropdown->value(), 2);
  EXPECT_TRUE(ui->shadowToggle->isOn());
  EXPECT_FLOAT_EQ(ui->jarakRenderSlider->value(), 200);  // 280, within the culling's range
  EXPECT_FLOAT_EQ(ui->resolusiSlider->value(), 1);
  // Gives a delayed apply some frames to show itself; the checks below still find the first-start
  // values.
  StepFrames(3);
  EXPECT_EQ(quality().targetFrameRate, 120);
  EXPECT_EQ(quality().shadows, ShadowQuality::Disable);
  EXPECT_FLOAT_EQ(quality().renderScale, 0.6f);
  EXPECT_FLOAT_EQ(palms->cullingDistance, 60);
  EXPECT_EQ(PerformanceManager::CurrentQualityPreset(), QualityPreset::Normal);

  RestartAfterQuit();  // closed without applying
  EXPECT_EQ(PlayerPrefs::GetInt("PS_Preset", -1), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("PS_FPS", -1), 2);
  // Shadows off is stored as 0, so a default of 0 would hide a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("PS_Shadow", -1), 0);
}

TEST_F(PerformanceSettingsTest, EachPresetAppliesItsRow) {
  struct Case {
    int preset;
    int frameCap;
    int mipmap;
    bool shadows;
    float distance;
    float scale;
  };
  // Texture choices 0, 1 and 2 become mipmap limits 2, 1 and 0, so a better choice means a lower
  // limit. The two lowest presets differ in render scale alone. A frame cap of -1 is Unlimited.
  const Case cases[] = {{0, 60, 2, false, 20, 0.5f},
                        {1, 60, 2, false, 20, 0.6f},
                        {2, 120, 1, true, 50, 0.7f},
                        {3, 120, 0, true, 180, 1.0f},
                        {4, -1, 0, true, 200, 1.0f}};
  Build();
  std::vector<QualityPreset> raised;
  // Added after Build, so that applying the first-start values is not recorded.
  manager->OnQualityPresetChanged.Add([&](QualityPreset p) { raised.push_back(p); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    ui->presetDropdown->UserSelect(c.preset);
    Terapkan();
    EXPECT_EQ(quality().targetFrameRate, c.frameCap);
    EXPECT_EQ(quality().globalTextureMipmapLimit, c.mipmap);
    EXPECT_EQ(quality().shadows, c.shadows ? ShadowQuality::All : ShadowQuality::Disable);
    EXPECT_EQ(sun->shadows, c.shadows ? LightShadows::Soft : LightShadows::None);
    EXPECT_FLOAT_EQ(palms->cullingDistance, c.distance);
    EXPECT_FLOAT_EQ(quality().renderScale, c.scale);
    EXPECT_EQ(PerformanceManager::CurrentQualityPreset(), static_cast<QualityPreset>(c.preset));
  }
  // Normal was in force already; every other preset is a change, told once.
  EXPECT_EQ(raised, (std::vector<QualityPreset>{QualityPreset::PalingKentang, QualityPreset::Kentang,
                                                QualityPreset::Normal, QualityPreset::Tinggi, QualityPreset::Ultra}));
}

TEST_F(PerformanceSettingsTest, ApplyRewritesAllNineKeysFromTheControlsAndFlushes) {
  Build();
  // Choice 3 is 240 in the list of 30, 60, 120, 240 and Unlimited.
  ui->fpsDropdown->UserSelect(3);
  ui->textureDropdown->UserSelect(0);
  ui->shadowToggle->SetIsOn(true);
  ui->audioSlider->UserSetValue(0.25f);
  ui->musikSlider->UserSetValue(0.5f);
  ui->jarakRenderSlider->UserSetValue(123.4f);
  ui->resolusiSlider->UserSetValue(0.8f);
  ui->cameraSensitivitySlider->UserSetValue(1.5f);
  Terapkan();
  EXPECT_EQ(quality().targetFrameRate, 240);
  EXPECT_EQ(quality().globalTextureMipmapLimit, 2);
  EXPECT_EQ(quality().shadows, ShadowQuality::All);
  EXPECT_FLOAT_EQ(quality().shadowDistance, 40);  // the engine's own distance
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
  EXPECT_FLOAT_EQ(palms->cullingDistance, 123);  // whole metres
  EXPECT_FLOAT_EQ(obstacles->cullingDistance, 123);
  EXPECT_FLOAT_EQ(rig.controller->mouseSensitivity, 1.5f);
  // The preset still reads Normal: moving single controls leaves the preset's own control alone,
  // so it names the row last chosen and not the values in force.
  EXPECT_TRUE(log().Contains(
      "[SettingsUI] Terapkan: preset=Normal fps=FPS_240 tex=Burik shadow=True scale=0,80 audio=0,25 musik=0,50 "
      "jarak=123 camSens=1,50"));
  // The manager logs the wish and the result apart: effectiveShadow is true when shadow is on and
  // noShadows is off.
  EXPECT_TRUE(log().Contains(
      "[PerfMgr] Applied: preset=Normal fps=FPS_240 tex=Burik shadow=True noShadows=False effectiveShadow=True "
      "scale=0,80"));

  RestartAfterCrash();
  EXPECT_EQ(PlayerPrefs::GetInt("PS_Preset", -1), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("PS_FPS", -1), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("PS_Texture", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("PS_Shadow", -1), 1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("PS_Audio"), 0.25f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("PS_Musik"), 0.5f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("PS_JarakRender"), 123);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("PS_RenderScale"), 0.8f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("PS_CameraSensitivity"), 1.5f);

  // The next launch finds them again.
  Build();
  // Comes from the stored choice 3. Without stored keys, a first start would give 120.
  EXPECT_EQ(quality().targetFrameRate, 240);
  EXPECT_TRUE(ui->shadowToggle->isOn());
  EXPECT_FLOAT_EQ(quality().renderScale, 0.8f);
  EXPECT_FLOAT_EQ(rig.controller->mouseSensitivity, 1.5f);
}

TEST_F(PerformanceSettingsTest, NoShadowsBeatsTheToggle) {
  Build([](PerformanceManager& m) { m.noShadows = true; });
  ui->shadowToggle->SetIsOn(true);
  Terapkan();
  // The manager keeps the player's choice although it is overruled. That is what lets shadows
  // return once noShadows is lifted, with no second apply.
  EXPECT_TRUE(manager->shadowEnabled);
  EXPECT_EQ(quality().shadows, ShadowQuality::Disable);
  EXPECT_FLOAT_EQ(quality().shadowDistance, 0);
  EXPECT_FALSE(quality().shadowsOn());
  EXPECT_EQ(sun->shadows, LightShadows::None);
  EXPECT_TRUE(log().ContainsPart("noShadows=True effectiveShadow=False"));
  // Takes effect within the call: mode, distance and the sun are checked with no frame in between.
  manager->SetNoShadows(false);
  EXPECT_EQ(quality().shadows, ShadowQuality::All);
  EXPECT_FLOAT_EQ(quality().shadowDistance, 40);
  EXPECT_EQ(sun->shadows, LightShadows::Soft);
}

TEST_F(PerformanceSettingsTest, ResetBringsBackTheNormalRowFullVolumesAndSensitivityFive) {
  Build();
  // Moves preset, volume and sensitivity off their defaults and applies them, so that the reset
  // has something to undo.
  ui->presetDropdown->UserSelect(0);
  ui->audioSlider->UserSetValue(0.1f);
  ui->cameraSensitivitySlider->UserSetValue(9);
  Terapkan();
  // No click on apply follows: the reset itself fills the controls, applies them and stores them.
  ASSERT_TRUE(ClickObjectByName("ResetButton"));
  EXPECT_EQ(ui->presetDropdown->value(), 2);
  EXPECT_EQ(quality().targetFrameRate, 120);
  // On here, unlike after a first start. The reset goes to the Normal row, hence also 50 m and 0.7
  // in place of 60 m and 0.6.
  EXPECT_EQ(quality().shadows, ShadowQuality::All);
  EXPECT_FLOAT_EQ(palms->cullingDistance, 50);
  EXPECT_FLOAT_EQ(quality().renderScale, 0.7f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  EXPECT_FLOAT_EQ(rig.controller->mouseSensitivity, 5);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("PS_JarakRender"), 50);
}

TEST_F(PerformanceSettingsTest, TheManagerKeepsTheRenderScaleAboveZeroAndTheVolumesWithinRange) {
  Build();
  struct Case {
    float asked;
    float scale;
    float volume;
  };
  // The same number is asked of all three setters; zero is a valid volume but not a valid render
  // scale. Not-a-number needs its own row, because it compares false with any bound and would slip
  // through a clamp made of plain comparisons. It has to end at the lower bound.
  const Case cases[] = {{0, PerformanceManager::kMinRenderScale, 0},
                        {-4, PerformanceManager::kMinRenderScale, 0},
                        {0.5f, 0.5f, 0.5f},
                        {7, 1, 1},
                        {std::numeric_limits<float>::quiet_NaN(), PerformanceManager::kMinRenderScale, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // Called on the manager directly, so the sliders' own limits cannot do the correcting.
    manager->SetRenderScale(c.asked);
    manager->SetMasterVolume(c.asked);
    manager->SetBGMVolume(c.asked);
    EXPECT_FLOAT_EQ(quality().renderScale, c.scale);
    EXPECT_FLOAT_EQ(AudioListener::volume(), c.volume);
    EXPECT_FLOAT_EQ(music->volume, c.volume);
  }
  ui->resolusiSlider->UserSetValue(0);  // the slider stops at the same minimum
  EXPECT_FLOAT_EQ(ui->resolusiSlider->value(), PerformanceManager::kMinRenderScale);
}

TEST_F(PerformanceSettingsTest, WithoutAManagerThePanelStaysUnfilledAndInert) {
  GameObject* panel = CreateGameObject("PengaturanPanel");
  // Build is not called, so there is no manager, and the panel gets just two of its controls.
  PerformanceSettingsUI* lone = panel->AddComponent<PerformanceSettingsUI>([](PerformanceSettingsUI& p) {
    p.presetDropdown = CreateGameObject("PresetDropdown")->AddComponent<Dropdown>();
    p.terapkanButton = CreateGameObject("TerapkanButton")->AddComponent<Button>();
  });
  Step();
  EXPECT_TRUE(log().Contains("[SettingsUI] PerformanceManager not found!"));
  EXPECT_TRUE(lone->presetDropdown->options.empty());
  // The click's result is left unread; what matters is that no preset is stored after it.
  ClickObjectByName("TerapkanButton");
  EXPECT_FALSE(PlayerPrefs::HasKey("PS_Preset"));
}

TEST_F(PerformanceSettingsTest, ASecondManagerRemovesItselfAndTheFirstStays) {
  Build();
  // Held by a Ref, because the object is expected to be gone after the Step and is still asked
  // about then.
  const Ref<GameObject> second(CreateGameObject("PerformanceManager2"));
  second->AddComponent<PerformanceManager>();
  Step();
  EXPECT_FALSE(Alive(second));
  EXPECT_EQ(PerformanceManager::Instance(), manager);
}

TEST_F(PerformanceSettingsTest, TheCounterMeasuresRealFramesAndDrawsAYellowLabel) {
  Build([](PerformanceManager& m) { m.showFPSCounter = true; });
  Time::SetTimeScale(0);  // the counter follows real time
  // The first reading takes the frame of the start too; the second is 4 frames in half a second.
  for (int i = 0; i < 8; ++i) Step(0.125);
  // Eight frames of 0.125 s make two readings of half a second; in the second, 4 frames / 0.5 s =
  // 8.
  EXPECT_FLOAT_EQ(manager->currentFPS(), 8);
  const auto& labels = rt().System<GuiLabels>().labels();
  // One label after eight drawn frames: labels do not pile up from frame to frame. The check must
  // stop the test on failure, since labels[0] is read next.
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "FPS: 8");
  EXPECT_FLOAT_EQ(labels[0].rect.x, 8);
  EXPECT_FLOAT_EQ(labels[0].rect.width, 160);
  EXPECT_FLOAT_EQ(labels[0].fontSize, 18);
  EXPECT_FLOAT_EQ(labels[0].color.g, 235.0f / 255.0f);
}

TEST_F(PerformanceSettingsTest, TheSaverFlushesOnPauseAndQuit) {
  CreateGameObject("Saver")->AddComponent<PerformanceSettingsSaver>();
  Step();
  // Written without a Save, so the value can outlive the crash below only if the pause flushed it.
  PlayerPrefs::SetInt("PS_FPS", 3);
  rt().SetApplicationPaused(true);
  EXPECT_TRUE(log().Contains("[PerformanceSettingsSaver] Auto-saved on pause."));
  RestartAfterCrash();
  EXPECT_EQ(PlayerPrefs::GetInt("PS_FPS", -1), 3);

  // The check below that no pause message appears needs a log without the one from the first
  // saver.
  log().Clear();
  CreateGameObject("Saver")->AddComponent<PerformanceSettingsSaver>(
      [](PerformanceSettingsSaver& s) { s.autoSaveOnPause = false; });
  Step();
  PlayerPrefs::SetInt("PS_FPS", 1);
  rt().SetApplicationPaused(true);
  EXPECT_FALSE(log().Contains("[PerformanceSettingsSaver] Auto-saved on pause."));
  // autoSaveOnPause governs the pause alone: with it off, quitting still saves.
  rt().Quit();
  EXPECT_TRUE(log().Contains("[PerformanceSettingsSaver] Auto-saved on quit."));
}

}  // namespace
