#pragma once
// The shop's content beside the farm's shop screen (built in farm_economy.cpp).

#include "engine/core/scene.h"

namespace palmgrove {

// One row of the shop screen, carrying TokoSlotUI; the screen fills it for its item.
engine::Template TokoSlotTemplate();

}  // namespace palmgrove
