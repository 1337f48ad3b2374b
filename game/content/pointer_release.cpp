/*
 * Looks the panel names up once at start, then each frame turns their visibility, the hold key and
 * the driving state into two wishes: pointer free and player held. Hold compares these with what
 * it last applied and passes on only the changes, so disabling the component releases both by the
 * same path.
 */
#include "game/content/pointer_release.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "game/player/first_person_controller.h"
#include "game/vehicles/car_entry_system.h"

namespace palmgrove {

namespace {
void FindPanels(const std::vector<std::string>& names, std::vector<Ref<GameObject>>& out) {
  // Panels start hidden, so the search includes inactive objects.
  for (const std::string& name : names) {
    for (GameObject* panel : Runtime::Current().scene().FindAllByName(name, true)) out.emplace_back(panel);
  }
}

bool AnyOpen(const std::vector<Ref<GameObject>>& panels) {
  // A panel under a hidden parent counts as closed, and so does an empty reference.
  return std::any_of(panels.begin(), panels.end(), [](const Ref<GameObject>& p) { return p && p->activeInHierarchy(); });
}
}  // namespace

void PointerRelease::Start() {
  FindPanels(panelNames, panels_);
  FindPanels(autoPanelNames, autoPanels_);
}

void PointerRelease::Update() {
  const bool pc = FirstPersonController::CurrentControllerMode() == FirstPersonController::ControllerMode::PC;
  // Outside PC mode both wishes are false, so a mode switch lets go of whatever was held.
  const bool playerWantsPointer = pc && (AnyOpen(panels_) || Input::GetKey(holdKey));
  const bool drivingPastAPanel = pc && CarEntrySystem::AnyVehicleOccupied() && AnyOpen(autoPanels_);
  Hold(playerWantsPointer || drivingPastAPanel, playerWantsPointer);
}

void PointerRelease::OnDisable() { Hold(false, false); }

void PointerRelease::Hold(bool pointerFree, bool control) {
  if (pointerFree != pointerFreed_) {
    pointerFreed_ = pointerFree;
    Input::System().SetPointerFree(this, pointerFree);
  }
  if (control != controlHeld_) {
    controlHeld_ = control;
    if (FirstPersonController* player = FirstPersonController::Instance()) player->SetControlEnabled(!control, this);
  }
}

}  // namespace palmgrove
