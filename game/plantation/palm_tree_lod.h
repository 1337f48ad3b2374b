#pragma once
// The per-palm visibility switch that planting adds to every planted palm: the culling service
// shows and hides the tree's renderers and colliders by the player's distance through it, and
// switches the ripe label and the leaf sway on only near the player.
//
// The switching comes with tree culling; until then the component sits on the palm doing nothing,
// and the tree shows as it always did.

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PalmTreeLOD : public Behaviour {};

}  // namespace palmgrove
