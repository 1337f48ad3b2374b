/*
 * Gathers the closable panels once at start; each key press then either closes the first open one
 * or, in PC control, toggles a hold on pointer and player.
 */
#include "game/content/escape_key.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/ui/pointer.h"
#include "game/player/first_person_controller.h"

namespace palmgrove {

void EscapeKey::Start() {
  // Panels start hidden, so the search includes inactive objects.
  for (const ClosablePanel& p : panels) {
    for (GameObject* panel : Runtime::Current().scene().FindAllByName(p.panelName, true)) {
      found_.push_back(Found{panel, p.closeButtonName});
    }
  }
}

void EscapeKey::Update() {
  const bool pc = FirstPersonController::CurrentControllerMode() == FirstPersonController::ControllerMode::PC;
  if (!pc && held_) Hold(false);  // on-screen controls want the pointer free anyway
  if (!Input::GetKeyDown(key)) return;
  if (CloseAnOpenPanel()) return;
  if (pc) Hold(!held_);
}

// Sampled after this frame's Updates, for the next frame's key press to consult.
void EscapeKey::LateUpdate() { openAtLastFrameEnd_ = AnyOpen(); }

void EscapeKey::OnDisable() { Hold(false); }

bool EscapeKey::AnyOpen() const {
  return std::any_of(found_.begin(), found_.end(), [](const Found& f) { return f.panel && f.panel->activeInHierarchy(); });
}

bool EscapeKey::CloseAnOpenPanel() {
  for (const Found& f : found_) {
    GameObject* panel = f.panel.get();
    if (!panel || !panel->activeInHierarchy()) continue;
    if (f.closeButtonName.empty()) return true;  // its own component closes it
    // If the click does not go through, the panel is simply hidden.
    if (!ClickObjectByName(f.closeButtonName)) panel->SetActive(false);
    return true;
  }
  // Nothing is open now, but a panel that closed itself on this press still counts as handling it;
  // otherwise the same press would also free the pointer.
  return openAtLastFrameEnd_;
}

void EscapeKey::Hold(bool held) {
  // Without a change nothing is sent, so OnDisable with no hold leaves pointer and player alone.
  if (held == held_) return;
  held_ = held;
  Input::System().SetPointerFree(this, held);
  if (FirstPersonController* player = FirstPersonController::Instance()) player->SetControlEnabled(!held, this);
}

}  // namespace palmgrove
