#pragma once
// The sway of a palm's fronds about their rest rotations. The palm's growth switches it on or off
// to match its own setting (PalmTreeGrowth::enablePalmLeavesSwaying), and the culling service
// switches it off away from the player.
//
// The fronds' motion comes with leaf sway; until then the palm templates carry none, and the
// growth's switch has nothing to switch.

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PalmLeavesSwaying : public Behaviour {};

}  // namespace palmgrove
