#pragma once
// The tap of the tool in hand: the left mouse button going down in PC control, the on-screen
// "Tap" button going down in Mobile control.

namespace palmgrove {

bool ToolTappedThisFrame();

}  // namespace palmgrove
