/*
 * Handles the mode key each frame, then works out afresh from the control mode and vehicle
 * occupancy which HUD objects are active, so no shown state is stored here.
 */
#include "game/content/controls_hud.h"

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "game/player/first_person_controller.h"
#include "game/vehicles/car_entry_system.h"

namespace palmgrove {

namespace {
// Skips a missing object, and calls SetActive only on a change, since this runs every frame.
void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* go = object.get(); go && go->activeSelf() != shown) go->SetActive(shown);
}
}  // namespace

void ControlsHud::Update() {
  if (Input::GetKeyDown(modeToggleKey)) ToggleControllerMode();
  Show();
}

void ControlsHud::ToggleControllerMode() {
  FirstPersonController* player = FirstPersonController::Instance();
  if (!player) return;
  using Mode = FirstPersonController::ControllerMode;
  player->SetControllerMode(player->controllerMode == Mode::PC ? Mode::Mobile : Mode::PC);
}

void ControlsHud::Show() {
  const bool mobile = FirstPersonController::CurrentControllerMode() == FirstPersonController::ControllerMode::Mobile;
  const bool driving = CarEntrySystem::AnyVehicleOccupied();
  // Mobile while driving gives false, true, false for these three calls.
  SetShown(footControls, mobile && !driving);
  SetShown(driveControls, mobile && driving);
  SetShown(crosshair, !driving);
}

}  // namespace palmgrove
