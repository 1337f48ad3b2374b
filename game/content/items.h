#pragma once
// The game's item catalogue (the editor's "Game/Item Data" assets): palm seedlings, food,
// drink, cigarettes, the tools and the watering can, in the inventory screen's order.

#include <vector>

#include "game/economy/item_data.h"

namespace palmgrove {

const std::vector<ItemAsset>& GameItems();

}  // namespace palmgrove
