#pragma once
// The spawner's settings panel: how many obstacles a fresh field gets, how many are placed per
// batch and whether placement is spread over frames. The choices are kept under "Spawn_" keys of
// the plain preference store and applied to the spawner on the panel's first frame; applying
// does not scatter the field again, so they take effect with the next fresh field or load.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class RandomSpawnManager;

class SpawnSettingsUI : public Behaviour {
 public:
  static constexpr const char* KEY_SPAWN_COUNT = "Spawn_TotalCount";
  static constexpr const char* KEY_OBJ_PER_FRAME = "Spawn_ObjPerFrame";
  static constexpr const char* KEY_ASYNC = "Spawn_Async";

  // The sliders' ranges; stored values are brought into them when loaded.
  static constexpr float kMinSpawnCount = 10, kMaxSpawnCount = 5000;
  static constexpr float kMinObjectsPerFrame = 1, kMaxObjectsPerFrame = 50;

  Ref<GameObject> settingsPanel;
  Ref<Button> toggleButton;
  Ref<Slider> spawnCountSlider;
  Ref<Text> spawnCountText;
  Ref<Slider> objectsPerFrameSlider;
  Ref<Text> objectsPerFrameText;
  Ref<Toggle> asyncSpawningToggle;
  Ref<Button> applyButton;
  Ref<Button> resetButton;
  Ref<Button> closeButton;

  void Start() override;

  void TogglePanel();
  void SetPanelActive(bool active);
  void ApplySettings();
  void ResetToDefaults();
  // Shows the spawner's current values in the controls, without change notices.
  void LoadCurrentValues();
  // Sets the spawner's fields from the keys that exist.
  void LoadFromPlayerPrefs();
  // Writes every key from the controls and flushes the store.
  void SaveToPlayerPrefs();

  bool isInitialized() const { return isInitialized_; }
  Ref<RandomSpawnManager> spawnManager;

  // "Label: value unit" as the labels show a whole-number slider (the value cut toward zero).
  static std::string WholeLabel(const std::string& label, float value, const std::string& unit);
  // "Label: 0,5s" as the labels show the interval slider.
  static std::string DecimalLabel(const std::string& label, float value, const std::string& unit);

 private:
  void RefreshLabels();

  bool isInitialized_ = false;
};

}  // namespace palmgrove
