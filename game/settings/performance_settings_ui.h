#pragma once
// The settings panel: five quality presets that fill the controls, a control for each setting
// plus the render distance and the look sensitivity, and an apply button that hands everything
// to the performance manager, the culling services and the first-person controller and stores
// it under nine "PS_" keys. Nothing changes until the apply button, except that a preset refills
// the other controls. Showing and hiding the panel is the scene's.

#include <array>

#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"
#include "game/settings/performance_manager.h"

namespace palmgrove {

class FirstPersonController;
class PalmTreeOptimizer;
class RandomSpawnManager;

class PerformanceSettingsUI : public Behaviour {
 public:
  static constexpr const char* KEY_PRESET = "PS_Preset";
  static constexpr const char* KEY_FPS = "PS_FPS";
  static constexpr const char* KEY_TEXTURE = "PS_Texture";
  static constexpr const char* KEY_SHADOW = "PS_Shadow";
  static constexpr const char* KEY_AUDIO = "PS_Audio";
  static constexpr const char* KEY_MUSIK = "PS_Musik";
  static constexpr const char* KEY_JARAK_RENDER = "PS_JarakRender";
  static constexpr const char* KEY_RENDER_SCALE = "PS_RenderScale";
  static constexpr const char* KEY_CAMERA_SENSITIVITY = "PS_CameraSensitivity";

  // Dropdown positions to the manager's values.
  static constexpr std::array<int, 5> FPS_MAP{30, 60, 120, 240, -1};
  static constexpr std::array<int, 3> TEX_MAP{2, 1, 0};

  // The render distance is the culling distance of the palms and the obstacles, in whole metres
  // of the culling's own range.
  static constexpr float kMinRenderDistance = 20;
  static constexpr float kMaxRenderDistance = 200;

  Ref<Dropdown> presetDropdown;
  Ref<Dropdown> fpsDropdown;
  Ref<Dropdown> textureDropdown;
  Ref<Toggle> shadowToggle;
  Ref<Slider> audioSlider;
  Ref<Slider> musikSlider;
  Ref<Slider> jarakRenderSlider;
  Ref<Slider> resolusiSlider;
  Ref<Slider> cameraSensitivitySlider;
  Ref<Button> terapkanButton;
  Ref<Button> resetButton;
  Ref<Button> closeButton;

  void Start() override;

  // The apply button "Terapkan": everything into the game, then into the store.
  void ApplySettings();
  // The reset button: the "Normal" preset, full volumes and sensitivity 5, applied.
  void ResetToNormal();
  // The preset dropdown's change: fills the other controls from the preset's row.
  void OnPresetChanged(int index);
  // Showing and hiding are the scene's; these do nothing.
  void TogglePanel() {}
  void ToggleSettingsPanel() {}
  void SetPanelActive(bool /*active*/) {}

 private:
  void FillControls();
  void LoadSettings();
  void SaveSettings() const;
  int Position(const Ref<Dropdown>& dropdown, int fallback, int last) const;
  static float ValueOr(const Ref<Slider>& slider, float fallback) { return slider ? slider->value() : fallback; }

  Ref<PerformanceManager> pm;
  Ref<RandomSpawnManager> rsm;
  Ref<PalmTreeOptimizer> pto;
  Ref<FirstPersonController> firstPersonController;
};

}  // namespace palmgrove
