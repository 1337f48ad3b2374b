#pragma once
// The spawner's settings panel: how many obstacles a fresh field gets, how many are placed per
// batch and whether placement is spread over frames, and the culling (distance, interval,
// spatial grid, view test). The choices are kept under seven "Spawn_" keys of the plain
// preference store and applied to the spawner on the panel's first frame; applying does not
// scatter the field again, so the count, the batch and the switch take effect with the next
// fresh field or load, the culling values with the next culling pass.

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
  static constexpr const char* KEY_CULLING_DIST = "Spawn_CullingDistance";
  static constexpr const char* KEY_SPAWN_COUNT = "Spawn_TotalCount";
  static constexpr const char* KEY_OBJ_PER_FRAME = "Spawn_ObjPerFrame";
  static constexpr const char* KEY_CULL_INTERVAL = "Spawn_CullInterval";
  static constexpr const char* KEY_ASYNC = "Spawn_Async";
  static constexpr const char* KEY_SPATIAL_GRID = "Spawn_SpatialGrid";
  static constexpr const char* KEY_FRUSTUM = "Spawn_FrustumCulling";

  // The sliders' ranges; stored values are brought into them when loaded.
  static constexpr float kMinCullingDistance = 20, kMaxCullingDistance = 200;
  static constexpr float kMinSpawnCount = 10, kMaxSpawnCount = 5000;
  static constexpr float kMinObjectsPerFrame = 1, kMaxObjectsPerFrame = 50;
  static constexpr float kMinCullInterval = 0.1f, kMaxCullInterval = 2;

  Ref<GameObject> settingsPanel;
  Ref<Button> toggleButton;
  Ref<Slider> cullingDistanceSlider;
  Ref<Text> cullingDistanceText;
  Ref<Slider> spawnCountSlider;
  Ref<Text> spawnCountText;
  Ref<Slider> objectsPerFrameSlider;
  Ref<Text> objectsPerFrameText;
  Ref<Slider> cullingIntervalSlider;
  Ref<Text> cullingIntervalText;
  Ref<Toggle> asyncSpawningToggle;
  Ref<Toggle> spatialGridToggle;
  Ref<Toggle> frustumCullingToggle;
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
