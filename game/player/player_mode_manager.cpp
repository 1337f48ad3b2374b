/*
 * Keeps one hand mode current and shows the objects that belong to it. Player input goes through
 * SetMode and a saved index through ImportMode, and both run the leave effects of the old mode
 * before showing the new one, so a tool is put away before its object is hidden. ShowMode alone
 * switches the hand objects and the selection marks, which keeps the two in step.
 */
#include "game/player/player_mode_manager.h"

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/core/single_instance.h"
#include "game/player/first_person_controller.h"
#include "game/tools/runcing_tool.h"
#include "game/tools/tool_level_manager.h"
#include "game/tools/watering_tool.h"

namespace palmgrove {

const char* PlayerModeManager::ModeName(PlayerMode mode) {
  switch (mode) {
    case PlayerMode::Chop:
      return "Chop";
    case PlayerMode::Plant:
      return "Plant";
    case PlayerMode::Runcing:
      return "Runcing";
    case PlayerMode::Siram:
      return "Siram";
    case PlayerMode::Hand:
      return "Hand";
  }
  // Reached only by a value outside the listed modes, which gets the same fallback as in
  // ImportMode.
  return "Chop";
}

void PlayerModeManager::Awake() {
  // A second manager is disabled so that it does not react to the same input.
  if (!RegisterSingleInstance(instance_, *this)) SetEnabled(false);
}

void PlayerModeManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void PlayerModeManager::Start() {
  if (!firstPersonController) firstPersonController = FindObjectOfType<FirstPersonController>();
  if (ToolLevelManager* levels = ToolLevelManager::Instance()) {
    levels->LoadLevels();
    levels->ApplyAllLevels();
  }
  // Called directly, because SetMode returns early for the mode that is already current and would
  // leave the scene's objects as they were.
  ShowMode(currentMode);
}

void PlayerModeManager::Update() {
  // The button names are references to this object's own strings, which outlive the local table,
  // so no string is copied each frame.
  struct Choice {
    KeyCode key;
    const std::string& button;
    PlayerMode mode;
  };
  // In this order: the earlier mode wins when two inputs go down in one frame.
  const Choice choices[] = {
      {chopModeKey, chopModeButton, PlayerMode::Chop},          {plantModeKey, plantModeButton, PlayerMode::Plant},
      {runcingModeKey, runcingModeButton, PlayerMode::Runcing}, {siramModeKey, siramModeButton, PlayerMode::Siram},
      {handModeKey, handModeButton, PlayerMode::Hand},
  };
  for (const Choice& choice : choices) {
    if (ModeInputDown(choice.key, choice.button)) {
      SetMode(choice.mode);
      return;
    }
  }
}

// One source only: the on-screen button in Mobile control, else the key.
bool PlayerModeManager::ModeInputDown(KeyCode key, const std::string& button) const {
  // With no controller found, the keys are used.
  const FirstPersonController* controller = firstPersonController.get();
  if (controller && controller->controllerMode == FirstPersonController::ControllerMode::Mobile) {
    return Input::Controls().GetButtonDown(button);
  }
  return Input::GetKeyDown(key);
}

void PlayerModeManager::SetMode(PlayerMode newMode) {
  // Choosing the current mode again does nothing, so a second press of the Runcing key does not
  // drop a carried bunch.
  if (newMode == currentMode) return;
  RunLeaveEffects(currentMode);
  currentMode = newMode;
  ShowMode(currentMode);
  if (showDebug) Log::Info(Format("[PlayerModeManager] Mode changed to: {0}", ModeName(currentMode)));
}

void PlayerModeManager::ImportMode(int modeIndex) {
  // An index out of range, such as -1, becomes Chop. The upper check relies on Hand having the
  // highest value in the enum.
  const PlayerMode mode = modeIndex >= 0 && modeIndex <= static_cast<int>(PlayerMode::Hand)
                              ? static_cast<PlayerMode>(modeIndex)
                              : PlayerMode::Chop;
  // A restored mode hides the tool in hand like any switch, so it is put away the same way.
  if (mode != currentMode) RunLeaveEffects(currentMode);
  currentMode = mode;
  // Runs even when the restored mode equals the current one, unlike in SetMode, so the visible
  // objects match the mode after every restore.
  ShowMode(currentMode);
  if (showDebug) Log::Info(Format("[PlayerModeManager] Mode restored from save: {0}", ModeName(currentMode)));
}

void PlayerModeManager::RunLeaveEffects(PlayerMode leaving) {
  switch (leaving) {
    case PlayerMode::Runcing:
      // A bunch carried on the spear is dropped where it is.
      if (GameObject* spear = runcingObject.get()) {
        if (RuncingTool* tool = spear->GetComponent<RuncingTool>(); tool && tool->isCarryingFruit) tool->DropFruit();
      }
      break;
    case PlayerMode::Siram:
      // A running watering ends with the palm unwatered and no water used.
      if (GameObject* can = wateringObject.get()) {
        if (WateringTool* tool = can->GetComponent<WateringTool>(); tool && tool->isSiramActive) tool->CancelMenyiram();
      }
      break;
    default:
      break;
  }
}

void PlayerModeManager::ShowMode(PlayerMode mode) {
  const struct {
    const Ref<GameObject>& object;
    PlayerMode mode;
  } hands[] = {
      {axeObject, PlayerMode::Chop},       {seedObject, PlayerMode::Plant}, {runcingObject, PlayerMode::Runcing},
      {wateringObject, PlayerMode::Siram}, {handObject, PlayerMode::Hand},
  };
  for (const auto& hand : hands) {
    if (GameObject* go = hand.object.get()) go->SetActive(hand.mode == mode);
  }
  // The list is matched to modes by position: entry i lights up for the mode whose numeric value
  // is i, so its order must follow the enum. Empty entries are skipped.
  const int selected = static_cast<int>(mode);
  for (std::size_t i = 0; i < uiSelectedObjects.size(); ++i) {
    if (GameObject* go = uiSelectedObjects[i].get()) go->SetActive(static_cast<int>(i) == selected);
  }
}

}  // namespace palmgrove
