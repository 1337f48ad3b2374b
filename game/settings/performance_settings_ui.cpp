/*
 * Moves settings between the stored preferences, the panel's controls and the live game. Start
 * finds the services, prepares the controls, loads the stored values into them and applies at
 * once, so saved settings take effect without a click. After that the controls hold the pending
 * state: a preset rewrites some of them, and ApplySettings reads them, hands the values out and
 * stores them. Code writes to the controls through setters that do not notify, so filling one does
 * not set off its listener. A control that is not set is replaced by a fallback and leaves its
 * stored key alone.
 */
#include "game/settings/performance_settings_ui.h"

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/plantation/palm_tree_optimizer.h"
#include "game/player/first_person_controller.h"

namespace palmgrove {

namespace {
using QualityPreset = PerformanceManager::QualityPreset;
using FPSTarget = PerformanceManager::FPSTarget;
using TextureQuality = PerformanceManager::TextureQuality;

// A position in kPresets and kPresetOptions as well as a QualityPreset value, so it must move with
// the "Normal" entry.
constexpr int kNormalPreset = 2;
// The first-start values serve when a key is not stored and when a control is not set. They differ
// from the Normal row although the dropdown then shows Normal: 60 m and scale 0.6 against 50 m and
// 0.7.
constexpr int kFirstStartFps = 2;      // 120 frames
constexpr int kFirstStartTexture = 1;  // "Normal"
constexpr float kFirstStartDistance = 60;
constexpr float kFirstStartRenderScale = 0.6f;
constexpr float kDefaultSensitivity = 5;

// What a preset puts into the controls; the volumes and the sensitivity stay.
struct PresetRow {
  int fps;      // frame-rate dropdown position
  int texture;  // texture dropdown position
  bool shadows;
  float distance;  // metres; the slider brings it into its range
  float renderScale;
};
// Rows follow the order of kPresetOptions and the numbers of QualityPreset, because one dropdown
// position selects all three. Ultra's 280 m ends as 200 on the slider.
constexpr std::array<PresetRow, 5> kPresets{{
    {1, 0, false, PerformanceSettingsUI::kMinRenderDistance, 0.5f},  // Paling Kentang
    {1, 0, false, PerformanceSettingsUI::kMinRenderDistance, 0.6f},  // Kentang
    {2, 1, true, 50, 0.7f},                                          // Normal
    {2, 2, true, 180, 1.0f},                                         // Tinggi
    {4, 2, true, 280, 1.0f},                                         // Ultra
}};

const std::vector<std::string> kPresetOptions{"Paling Kentang", "Kentang", "Normal", "Tinggi", "Ultra"};
// Same order as FPS_MAP, which turns the chosen position into a frame cap.
const std::vector<std::string> kFpsOptions{"30", "60", "120", "240", "Unlimited"};
// Same order as TEX_MAP, which turns position 0 into mipmap limit 2 and position 2 into 0.
const std::vector<std::string> kTextureOptions{"Burik", "Normal", "Tinggi"};

void Show(const Ref<Slider>& slider, float value) {
  if (slider) slider->SetValueWithoutNotify(value);
}

void Show(const Ref<Dropdown>& dropdown, int position) {
  if (dropdown) dropdown->SetValueWithoutNotify(position);
}

void FillOptions(const Ref<Dropdown>& dropdown, const std::vector<std::string>& options) {
  if (!dropdown) return;
  // Cleared first so that options already on the dropdown do not shift the positions the tables
  // rely on.
  dropdown->ClearOptions();
  dropdown->AddOptions(options);
}
}  // namespace

void PerformanceSettingsUI::Start() {
  pm = PerformanceManager::Instance();
  rsm = RandomSpawnManager::Instance();
  pto = PalmTreeOptimizer::Instance();
  firstPersonController = FirstPersonController::Instance();
  if (!firstPersonController) firstPersonController = FindObjectOfType<FirstPersonController>();
  // Without the manager the controls stay unfilled and the buttons get no listeners, so the panel
  // does nothing.
  if (!pm) {
    Log::Warning("[SettingsUI] PerformanceManager not found!");
    return;
  }
  // Ranges come before values, since a slider fits a value into the range it has at that moment;
  // applying comes last because it reads the controls.
  FillControls();
  LoadSettings();
  ApplySettings();
}

void PerformanceSettingsUI::FillControls() {
  FillOptions(presetDropdown, kPresetOptions);
  FillOptions(fpsDropdown, kFpsOptions);
  FillOptions(textureDropdown, kTextureOptions);
  // Each listener holds this reference and tests it first, so a call that comes after the panel is
  // gone does nothing.
  const Ref<PerformanceSettingsUI> self(this);
  if (presetDropdown) {
    presetDropdown->onValueChanged.AddListener([self](int index) {
      if (self) self->OnPresetChanged(index);
    });
  }
  if (audioSlider) audioSlider->SetRange(0, 1, false);
  if (musikSlider) musikSlider->SetRange(0, 1, false);
  if (jarakRenderSlider) jarakRenderSlider->SetRange(kMinRenderDistance, kMaxRenderDistance, true);
  if (resolusiSlider) resolusiSlider->SetRange(PerformanceManager::kMinRenderScale, 1, false);
  if (cameraSensitivitySlider)
    cameraSensitivitySlider->SetRange(FirstPersonController::kMinLookSensitivity,
                                      FirstPersonController::kMaxLookSensitivity, false);
  if (terapkanButton) {
    terapkanButton->onClick.AddListener([self] {
      if (self) self->ApplySettings();
    });
  }
  if (resetButton) {
    resetButton->onClick.AddListener([self] {
      if (self) self->ResetToNormal();
    });
  }
}

void PerformanceSettingsUI::LoadSettings() {
  // The clamps on the three positions keep an out-of-range stored number inside the option lists:
  // a stored 9 becomes 4.
  Show(presetDropdown, Mathf::Clamp(PlayerPrefs::GetInt(KEY_PRESET, kNormalPreset), 0, 4));
  Show(fpsDropdown, Mathf::Clamp(PlayerPrefs::GetInt(KEY_FPS, kFirstStartFps), 0, 4));
  Show(textureDropdown, Mathf::Clamp(PlayerPrefs::GetInt(KEY_TEXTURE, kFirstStartTexture), 0, 2));
  // Only a stored 1 means on, and a missing key reads as 0, so shadows are off on a first start.
  if (shadowToggle) shadowToggle->SetIsOnWithoutNotify(PlayerPrefs::GetInt(KEY_SHADOW, 0) == 1);
  Show(audioSlider, Mathf::ClampStored(PlayerPrefs::GetFloat(KEY_AUDIO, 1), 0, 1));
  Show(musikSlider, Mathf::ClampStored(PlayerPrefs::GetFloat(KEY_MUSIK, 1), 0, 1));
  Show(jarakRenderSlider, Mathf::ClampStored(PlayerPrefs::GetFloat(KEY_JARAK_RENDER, kFirstStartDistance),
                                             kMinRenderDistance, kMaxRenderDistance));
  Show(resolusiSlider, Mathf::ClampStored(PlayerPrefs::GetFloat(KEY_RENDER_SCALE, kFirstStartRenderScale), 0, 1));
  Show(cameraSensitivitySlider,
       Mathf::ClampStored(PlayerPrefs::GetFloat(KEY_CAMERA_SENSITIVITY, kDefaultSensitivity),
                          FirstPersonController::kMinLookSensitivity, FirstPersonController::kMaxLookSensitivity));
}

// Changes controls only; the game sees nothing until ApplySettings. Position 2, for example, shows
// 120 frames, "Normal" textures, shadows on, 50 m and scale 0.7.
void PerformanceSettingsUI::OnPresetChanged(int index) {
  if (index < 0 || index >= static_cast<int>(kPresets.size())) return;
  const PresetRow& row = kPresets[static_cast<std::size_t>(index)];
  Show(fpsDropdown, row.fps);
  Show(textureDropdown, row.texture);
  if (shadowToggle) shadowToggle->SetIsOnWithoutNotify(row.shadows);
  Show(jarakRenderSlider, row.distance);
  Show(resolusiSlider, row.renderScale);
}

void PerformanceSettingsUI::ResetToNormal() {
  Show(presetDropdown, kNormalPreset);
  // Called by hand because the silent write above does not reach the dropdown's listener.
  OnPresetChanged(kNormalPreset);
  Show(audioSlider, 1);
  Show(musikSlider, 1);
  Show(cameraSensitivitySlider, kDefaultSensitivity);
  ApplySettings();
}

// The result indexes FPS_MAP and TEX_MAP, so last must be the final valid position. The fallback
// is returned unclamped and has to be valid already.
int PerformanceSettingsUI::Position(const Ref<Dropdown>& dropdown, int fallback, int last) const {
  return dropdown ? Mathf::Clamp(dropdown->value(), 0, last) : fallback;
}

void PerformanceSettingsUI::ApplySettings() {
  if (!pm) return;
  pm->qualityPreset = static_cast<QualityPreset>(Position(presetDropdown, kNormalPreset, 4));
  // Position 4 maps to -1, which is FPSTarget::Unlimited.
  pm->targetFPS = static_cast<FPSTarget>(FPS_MAP[static_cast<std::size_t>(Position(fpsDropdown, kFirstStartFps, 4))]);
  pm->textureQuality =
      static_cast<TextureQuality>(TEX_MAP[static_cast<std::size_t>(Position(textureDropdown, kFirstStartTexture, 2))]);
  // A missing toggle counts as shadows off.
  pm->shadowEnabled = shadowToggle && shadowToggle->isOn();
  pm->SetMasterVolume(ValueOr(audioSlider, 1));
  pm->SetBGMVolume(ValueOr(musikSlider, 1));

  const float distance = ValueOr(jarakRenderSlider, kFirstStartDistance);
  if (rsm) rsm->cullingDistance = distance;
  if (pto) pto->cullingDistance = distance;

  pm->SetRenderScale(ValueOr(resolusiSlider, kFirstStartRenderScale));

  // The controller may appear after Start, so it is looked for again while none is held.
  if (!firstPersonController) firstPersonController = FindObjectOfType<FirstPersonController>();
  const float sensitivity = ValueOr(cameraSensitivitySlider, kDefaultSensitivity);
  if (firstPersonController) firstPersonController->SetLookSensitivity(sensitivity);

  // Has to follow the field writes above: preset, frame cap, textures and shadows have only been
  // stored so far, and this call pushes them.
  pm->ApplySettings();
  SaveSettings();
  Log::Info(Format("[SettingsUI] Terapkan: preset={0} fps={1} ", PerformanceManager::Name(pm->qualityPreset),
                   PerformanceManager::Name(pm->targetFPS)) +
            Format("tex={0} shadow={1} scale={2:F2} ", PerformanceManager::Name(pm->textureQuality), pm->shadowEnabled,
                   ValueOr(resolusiSlider, kFirstStartRenderScale)) +
            Format("audio={0:F2} musik={1:F2} jarak={2:F0} ", pm->masterVolume, pm->bgmVolume, distance) +
            Format("camSens={0:F2}", sensitivity));
}

// Stores dropdown positions, not the values behind them: 120 frames is saved as 2. Reordering an
// option list would therefore change the meaning of settings already stored.
void PerformanceSettingsUI::SaveSettings() const {
  if (presetDropdown) PlayerPrefs::SetInt(KEY_PRESET, presetDropdown->value());
  if (fpsDropdown) PlayerPrefs::SetInt(KEY_FPS, fpsDropdown->value());
  if (textureDropdown) PlayerPrefs::SetInt(KEY_TEXTURE, textureDropdown->value());
  if (shadowToggle) PlayerPrefs::SetInt(KEY_SHADOW, shadowToggle->isOn() ? 1 : 0);
  if (audioSlider) PlayerPrefs::SetFloat(KEY_AUDIO, audioSlider->value());
  if (musikSlider) PlayerPrefs::SetFloat(KEY_MUSIK, musikSlider->value());
  if (jarakRenderSlider) PlayerPrefs::SetFloat(KEY_JARAK_RENDER, jarakRenderSlider->value());
  if (resolusiSlider) PlayerPrefs::SetFloat(KEY_RENDER_SCALE, resolusiSlider->value());
  if (cameraSensitivitySlider) PlayerPrefs::SetFloat(KEY_CAMERA_SENSITIVITY, cameraSensitivitySlider->value());
  PlayerPrefs::Save();
}

}  // namespace palmgrove
