#pragma once
// The food and drink of the food-and-drink bag (the editor's "Game/Consumable Item" assets), in
// the order its shop lists them, and the four items of the quick-consume keys 1 to 4.

#include <array>
#include <vector>

#include "game/economy/consumable_item.h"

namespace palmgrove {

const std::vector<ConsumableAsset>& GameConsumables();
// The items of keys 1, 2, 3 and 4.
std::array<ConsumableAsset, 4> QuickConsumeItems();

}  // namespace palmgrove
