#include "game/content/pointer_release.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "game/player/first_person_controller.h"

namespace palmgrove {

void PointerRelease::Start() {
  for (const std::string& name : panelNames) {
    // Panels start hidden, so the search includes inactive objects.
    for (GameObject* panel : Runtime::Current().scene().FindAllByName(name, true)) panels_.emplace_back(panel);
  }
}

void PointerRelease::Update() {
  FirstPersonController* player = FirstPersonController::Instance();
  if (!player || player->controllerMode != FirstPersonController::ControllerMode::PC) return;
  const bool panelOpen =
      std::any_of(panels_.begin(), panels_.end(), [](const Ref<GameObject>& p) { return p && p->activeInHierarchy(); });
  const bool want = panelOpen || Input::GetKey(holdKey);
  if (want == freed_) return;
  freed_ = want;
  player->SetControlEnabled(!want);
  InputSystem& input = Input::System();
  input.cursorLocked = !want && player->enableCursorLock;
  input.cursorVisible = want || !player->enableCursorLock;
}

}  // namespace palmgrove
