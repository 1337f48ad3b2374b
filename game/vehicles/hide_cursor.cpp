/*
 * Requests the cursor lock once, on Awake, and never releases it.
 */
#include "game/vehicles/hide_cursor.h"

#include "engine/input/input_system.h"

namespace palmgrove::Torvane {

void HideCursor::Awake() { Input::System().SetCursorLockWanted(true); }

}  // namespace palmgrove::Torvane
