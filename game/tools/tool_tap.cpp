/*
 * Picks one input source by the current controller mode, so in Mobile mode a mouse press does not
 * count as a tap.
 */
#include "game/tools/tool_tap.h"

#include "engine/input/input_system.h"
#include "game/engine_aliases.h"
#include "game/player/first_person_controller.h"

namespace palmgrove {

bool ToolTappedThisFrame() {
  if (FirstPersonController::CurrentControllerMode() == FirstPersonController::ControllerMode::Mobile) {
    return Input::Controls().GetButtonDown("Tap");
  }
  return Input::GetMouseButtonDown(0);
}

}  // namespace palmgrove
