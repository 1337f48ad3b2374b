/*
 * Applies the item's restore value to the given player stats, as a drink or as food.
 */
#include "game/economy/consumable_item.h"

#include "engine/log/log.h"
#include "game/player/player_stats.h"

namespace palmgrove {

void ConsumableItem::Consume(PlayerStats* playerStats) const {
  if (!playerStats) {
    engine::Log::Error("PlayerStats is null!");
    return;
  }
  if (type == ConsumableType::Drink) {
    playerStats->Drink(restoreValue);
  } else {
    // Every type other than Drink lands here, so a new type would count as food until it gets its
    // own branch.
    playerStats->Eat(restoreValue);
  }
}

}  // namespace palmgrove
