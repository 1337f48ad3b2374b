/*
 * Moves seven spawn settings between three places: the panel's controls, the spawner's fields and
 * the preference store. Start copies the store into the spawner and then the spawner into the
 * controls, so the spawner is the source for what the panel shows. Moving a slider changes only
 * its label; ApplySettings is the step that carries the controls into the spawner and the store.
 * ResetToDefaults goes the other way, setting the spawner, deleting the keys and refreshing the
 * controls. Every control is optional, and a missing one is skipped.
 */
#include "game/obstacles/spawn_settings_ui.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "game/obstacles/random_spawn_manager.h"

namespace palmgrove {

namespace {
// The values ResetToDefaults writes. Each must lie within its slider's range in the header, or the
// control could not show it.
constexpr float kResetCullingDistance = 50;
constexpr int kResetSpawnCount = 50;
constexpr int kResetObjectsPerFrame = 10;
constexpr float kResetCullInterval = 0.5f;

// Cuts toward zero and does not round, so 49.9 becomes 49. Labels, applied values and saved values
// share it, which keeps the number shown equal to the number used.
int Whole(float v) { return static_cast<int>(std::trunc(v)); }

// Stored flags are on only when exactly 1.
bool StoredFlag(const char* key) { return PlayerPrefs::GetInt(key, 0) == 1; }

}  // namespace

std::string SpawnSettingsUI::WholeLabel(const std::string& label, float value, const std::string& unit) {
  // The unit follows the number directly: 50 with "m" gives "Culling Dist: 50m", and an empty unit
  // gives "Spawn Count: 50".
  return unit.empty() ? Format("{0}: {1}", label, Whole(value)) : Format("{0}: {1}{2}", label, Whole(value), unit);
}

std::string SpawnSettingsUI::DecimalLabel(const std::string& label, float value, const std::string& unit) {
  return Format("{0}: {1:F1}{2}", label, value, unit);
}

void SpawnSettingsUI::Start() {
  spawnManager = RandomSpawnManager::Instance();
  // Returning here leaves the buttons and sliders without listeners and isInitialized_ false.
  if (!spawnManager) {
    Log::Warning("[SpawnSettingsUI] RandomSpawnManager not found!");
    return;
  }
  // Ranges are set before any value is loaded, so that the values shown later are placed on the
  // final scale. The last argument separates the three whole-number sliders from the interval,
  // which takes fractions.
  if (cullingDistanceSlider) cullingDistanceSlider->SetRange(kMinCullingDistance, kMaxCullingDistance, true);
  if (spawnCountSlider) spawnCountSlider->SetRange(kMinSpawnCount, kMaxSpawnCount, true);
  if (objectsPerFrameSlider) objectsPerFrameSlider->SetRange(kMinObjectsPerFrame, kMaxObjectsPerFrame, true);
  if (cullingIntervalSlider) cullingIntervalSlider->SetRange(kMinCullInterval, kMaxCullInterval, false);
  const Ref<SpawnSettingsUI> self(this);
  for (const Ref<Slider>& slider :
       {cullingDistanceSlider, spawnCountSlider, objectsPerFrameSlider, cullingIntervalSlider}) {
    if (!slider) continue;
    // One listener serves all four sliders: it ignores the passed value and rebuilds each label
    // from its slider. The spawner is not touched here.
    slider->onValueChanged.AddListener([self](float) {
      if (self) self->RefreshLabels();
    });
  }
  // The action is a member pointer called through the Ref, so a click after this component is gone
  // does nothing. The close button needs an argument, false, and is therefore wired by hand below.
  auto wire = [&self](const Ref<Button>& button, void (SpawnSettingsUI::*action)()) {
    if (!button) return;
    button->onClick.AddListener([self, action] {
      if (self) (self.get()->*action)();
    });
  };
  wire(toggleButton, &SpawnSettingsUI::TogglePanel);
  wire(applyButton, &SpawnSettingsUI::ApplySettings);
  wire(resetButton, &SpawnSettingsUI::ResetToDefaults);
  if (closeButton) {
    closeButton->onClick.AddListener([self] {
      if (self) self->SetPanelActive(false);
    });
  }
  // The order matters: the stored choices must reach the spawner before the controls are filled
  // from it, or the panel would show the values from before the load.
  LoadFromPlayerPrefs();
  LoadCurrentValues();
  SetPanelActive(false);
  isInitialized_ = true;
}

// With no panel assigned the state counts as closed, and SetPanelActive then returns at once.
void SpawnSettingsUI::TogglePanel() { SetPanelActive(!(settingsPanel && settingsPanel->activeSelf())); }

void SpawnSettingsUI::SetPanelActive(bool active) {
  if (!settingsPanel) return;
  settingsPanel->SetActive(active);
  // Opening refills the controls from the spawner, so slider moves that were never applied are
  // discarded when the panel is closed and opened again.
  if (active) LoadCurrentValues();
}

void SpawnSettingsUI::LoadFromPlayerPrefs() {
  RandomSpawnManager* spawner = spawnManager.get();
  if (!spawner) return;
  // A key that does not exist leaves the spawner's field as it was, so its own starting value acts
  // as the default.
  if (PlayerPrefs::HasKey(KEY_CULLING_DIST)) {
    spawner->cullingDistance =
        Mathf::ClampStored(PlayerPrefs::GetFloat(KEY_CULLING_DIST), kMinCullingDistance, kMaxCullingDistance);
  }
  if (PlayerPrefs::HasKey(KEY_SPAWN_COUNT)) {
    // The stored integer passes through float to be limited, then back: a stored 7000 becomes 5000
    // and a stored 3 becomes 10.
    spawner->totalSpawnCount = Whole(
        Mathf::ClampStored(static_cast<float>(PlayerPrefs::GetInt(KEY_SPAWN_COUNT)), kMinSpawnCount, kMaxSpawnCount));
  }
  if (PlayerPrefs::HasKey(KEY_OBJ_PER_FRAME)) {
    spawner->objectsPerFrame = Whole(Mathf::ClampStored(static_cast<float>(PlayerPrefs::GetInt(KEY_OBJ_PER_FRAME)),
                                                        kMinObjectsPerFrame, kMaxObjectsPerFrame));
  }
  if (PlayerPrefs::HasKey(KEY_CULL_INTERVAL)) {
    spawner->cullingUpdateInterval =
        Mathf::ClampStored(PlayerPrefs::GetFloat(KEY_CULL_INTERVAL), kMinCullInterval, kMaxCullInterval);
  }
  if (PlayerPrefs::HasKey(KEY_ASYNC)) spawner->useAsyncSpawning = StoredFlag(KEY_ASYNC);
  if (PlayerPrefs::HasKey(KEY_SPATIAL_GRID)) spawner->useSpatialGrid = StoredFlag(KEY_SPATIAL_GRID);
  if (PlayerPrefs::HasKey(KEY_FRUSTUM)) spawner->useFrustumCulling = StoredFlag(KEY_FRUSTUM);
}

void SpawnSettingsUI::LoadCurrentValues() {
  const RandomSpawnManager* spawner = spawnManager.get();
  if (!spawner) return;
  // The quiet setters keep the slider listeners from running once per control; the single
  // RefreshLabels at the end updates the texts instead.
  if (cullingDistanceSlider) cullingDistanceSlider->SetValueWithoutNotify(spawner->cullingDistance);
  if (spawnCountSlider) spawnCountSlider->SetValueWithoutNotify(static_cast<float>(spawner->totalSpawnCount));
  if (objectsPerFrameSlider) objectsPerFrameSlider->SetValueWithoutNotify(static_cast<float>(spawner->objectsPerFrame));
  if (cullingIntervalSlider) cullingIntervalSlider->SetValueWithoutNotify(spawner->cullingUpdateInterval);
  if (asyncSpawningToggle) asyncSpawningToggle->SetIsOnWithoutNotify(spawner->useAsyncSpawning);
  if (spatialGridToggle) spatialGridToggle->SetIsOnWithoutNotify(spawner->useSpatialGrid);
  if (frustumCullingToggle) frustumCullingToggle->SetIsOnWithoutNotify(spawner->useFrustumCulling);
  RefreshLabels();
}

void SpawnSettingsUI::RefreshLabels() {
  // Reads the slider and not the spawner, so the label previews a choice that has not been applied
  // yet. Both the slider and its text must be present.
  if (cullingDistanceSlider && cullingDistanceText) {
    cullingDistanceText->text = WholeLabel("Culling Dist", cullingDistanceSlider->value(), "m");
  }
  if (spawnCountSlider && spawnCountText)
    spawnCountText->text = WholeLabel("Spawn Count", spawnCountSlider->value(), "");
  if (objectsPerFrameSlider && objectsPerFrameText) {
    objectsPerFrameText->text = WholeLabel("Obj/Frame", objectsPerFrameSlider->value(), "");
  }
  if (cullingIntervalSlider && cullingIntervalText) {
    cullingIntervalText->text = DecimalLabel("Cull Interval", cullingIntervalSlider->value(), "s");
  }
}

void SpawnSettingsUI::ApplySettings() {
  RandomSpawnManager* spawner = spawnManager.get();
  if (!spawner) return;
  if (cullingDistanceSlider) spawner->cullingDistance = cullingDistanceSlider->value();
  if (spawnCountSlider) spawner->totalSpawnCount = Whole(spawnCountSlider->value());
  if (objectsPerFrameSlider) spawner->objectsPerFrame = Whole(objectsPerFrameSlider->value());
  if (cullingIntervalSlider) spawner->cullingUpdateInterval = cullingIntervalSlider->value();
  if (asyncSpawningToggle) spawner->useAsyncSpawning = asyncSpawningToggle->isOn();
  if (spatialGridToggle) spawner->useSpatialGrid = spatialGridToggle->isOn();
  if (frustumCullingToggle) spawner->useFrustumCulling = frustumCullingToggle->isOn();
  // Saving reads the same controls again, so the store and the spawner receive the same values.
  SaveToPlayerPrefs();
  Log::Info("[SpawnSettingsUI] Settings applied & saved.");
}

void SpawnSettingsUI::SaveToPlayerPrefs() {
  // A missing control leaves its stored key unchanged. Flags are written as 1 or 0 to match
  // StoredFlag, which takes only 1 as on.
  if (cullingDistanceSlider) PlayerPrefs::SetFloat(KEY_CULLING_DIST, cullingDistanceSlider->value());
  if (spawnCountSlider) PlayerPrefs::SetInt(KEY_SPAWN_COUNT, Whole(spawnCountSlider->value()));
  if (objectsPerFrameSlider) PlayerPrefs::SetInt(KEY_OBJ_PER_FRAME, Whole(objectsPerFrameSlider->value()));
  if (cullingIntervalSlider) PlayerPrefs::SetFloat(KEY_CULL_INTERVAL, cullingIntervalSlider->value());
  if (asyncSpawningToggle) PlayerPrefs::SetInt(KEY_ASYNC, asyncSpawningToggle->isOn() ? 1 : 0);
  if (spatialGridToggle) PlayerPrefs::SetInt(KEY_SPATIAL_GRID, spatialGridToggle->isOn() ? 1 : 0);
  if (frustumCullingToggle) PlayerPrefs::SetInt(KEY_FRUSTUM, frustumCullingToggle->isOn() ? 1 : 0);
  PlayerPrefs::Save();
}

void SpawnSettingsUI::ResetToDefaults() {
  RandomSpawnManager* spawner = spawnManager.get();
  if (!spawner) return;
  spawner->cullingDistance = kResetCullingDistance;
  spawner->totalSpawnCount = kResetSpawnCount;
  spawner->objectsPerFrame = kResetObjectsPerFrame;
  spawner->cullingUpdateInterval = kResetCullInterval;
  spawner->useAsyncSpawning = true;
  spawner->useSpatialGrid = true;
  spawner->useFrustumCulling = false;
  // The keys are deleted, not overwritten with the reset values, so the next Start finds nothing
  // stored and keeps the spawner's own starting values. A setting added to the panel needs its key
  // in this list too.
  for (const char* key : {KEY_CULLING_DIST, KEY_SPAWN_COUNT, KEY_OBJ_PER_FRAME, KEY_CULL_INTERVAL, KEY_ASYNC,
                          KEY_SPATIAL_GRID, KEY_FRUSTUM}) {
    PlayerPrefs::DeleteKey(key);
  }
  PlayerPrefs::Save();
  LoadCurrentValues();
  Log::Info("[SpawnSettingsUI] Reset to defaults.");
}

}  // namespace palmgrove
