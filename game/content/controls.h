#pragma once
// The key table of the controls layer: in PC control these keys press the named buttons and
// axes that the on-screen controls press on a phone, and the mouse moves the look axes "X" and
// "Y" as the look pad would (the driving camera reads them; on foot PC control reads the mouse
// itself). The mode buttons have no keys, since PC control reads the number keys itself.

#include <vector>

#include "engine/input/virtual_controls.h"

namespace palmgrove {

std::vector<engine::ControlBinding> PcKeyTable();
// Gives the live runtime's controls layer the key table.
void InstallPcKeyTable();

}  // namespace palmgrove
