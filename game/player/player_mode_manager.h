#pragma once
// The tool selector. The player always holds one of five tools; the mode keys (PC control) or
// the on-screen mode buttons (Mobile control) choose it. The selector shows the chosen tool's
// hand object, hides the others, highlights the chosen slot and cleans up the tool put away.
// The tools never ask it for the mode: each acts only while its hand object is active.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/input/key_code.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class FirstPersonController;

class PlayerModeManager : public Behaviour {
 public:
  // Stored as its integer value in the farm save.
  enum class PlayerMode : std::int32_t { Chop = 0, Plant = 1, Runcing = 2, Siram = 3, Hand = 4 };

  // The objects in the player's hand for each mode; an empty one is skipped.
  Ref<GameObject> axeObject;
  Ref<GameObject> seedObject;
  Ref<GameObject> runcingObject;
  Ref<GameObject> wateringObject;
  Ref<GameObject> handObject;
  // PC control.
  KeyCode chopModeKey = KeyCode::Alpha1;
  KeyCode plantModeKey = KeyCode::Alpha2;
  KeyCode runcingModeKey = KeyCode::Alpha3;
  KeyCode siramModeKey = KeyCode::Alpha4;
  KeyCode handModeKey = KeyCode::Alpha5;
  // Mobile control: on-screen buttons of the controls layer.
  std::string chopModeButton = "Mode1";
  std::string plantModeButton = "Mode2";
  std::string runcingModeButton = "Mode3";
  std::string siramModeButton = "Mode4";
  std::string handModeButton = "Mode5";
  // Highlight objects, index = mode value.
  std::vector<Ref<GameObject>> uiSelectedObjects;
  bool showDebug = true;
  Ref<FirstPersonController> firstPersonController;  // found in the scene when empty

  // The live selector, or null; every caller tests for null.
  static PlayerModeManager* Instance() { return instance_.get(); }
  static const char* ModeName(PlayerMode mode);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  PlayerMode CurrentMode() const { return currentMode; }
  // Switches with the leave effects of the mode put away; the active mode again does nothing.
  void SetMode(PlayerMode newMode);
  void ResetMode() { SetMode(PlayerMode::Chop); }
  int ExportCurrentMode() const { return static_cast<int>(currentMode); }
  // Restores a saved mode (an unknown value becomes Chop) and shows it at once.
  void ImportMode(int modeIndex);

  bool IsChopMode() const { return currentMode == PlayerMode::Chop; }
  bool IsPlantMode() const { return currentMode == PlayerMode::Plant; }
  bool IsRuncingMode() const { return currentMode == PlayerMode::Runcing; }
  bool IsHarvestMode() const { return currentMode == PlayerMode::Runcing; }
  bool IsSiramMode() const { return currentMode == PlayerMode::Siram; }
  bool IsHandMode() const { return currentMode == PlayerMode::Hand; }

 private:
  bool ModeInputDown(KeyCode key, const std::string& button) const;
  // What putting a tool away cleans up.
  void RunLeaveEffects(PlayerMode leaving);
  void ShowMode(PlayerMode mode);

  PlayerMode currentMode = PlayerMode::Chop;
  static inline Ref<PlayerModeManager> instance_;
};

}  // namespace palmgrove
