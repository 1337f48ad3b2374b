#pragma once
// The key table of the controls layer: in PC control these keys press the named buttons and
// axes that the on-screen controls press on a phone. The look axes "X" and "Y" and the mode
// buttons have no keys, since PC control reads the mouse and the number keys itself.

#include <vector>

#include "engine/input/virtual_controls.h"

namespace palmgrove {

std::vector<engine::ControlBinding> PcKeyTable();
// Gives the live runtime's controls layer the key table.
void InstallPcKeyTable();

}  // namespace palmgrove
