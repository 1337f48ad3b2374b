#pragma once
// The farm car: a small car on real wheels, parked beside the pickup truck, with its lights,
// sounds, camera views and its part of the vehicles' HUD.

#include "engine/core/game_object.h"
#include "game/engine_aliases.h"

namespace palmgrove {

// `canvas` is the vehicles' HUD canvas; `driveControls` the on-screen driving buttons that
// Mobile control shows while driving.
void BuildFarmCar(GameObject& canvas, GameObject* driveControls);

}  // namespace palmgrove
