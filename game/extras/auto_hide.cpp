/*
 * Start schedules one deactivation of the component's own object, hideDelay seconds ahead.
 */
#include "game/extras/auto_hide.h"

#include "engine/core/game_object.h"

namespace palmgrove {

void AutoHide::Start() {
  Invoke([this] { gameObject().SetActive(false); }, hideDelay);
}

}  // namespace palmgrove
