#pragma once
// The food-and-drink bag: at most `maxSlots` pieces in total, summed over all its items, kept in
// memory only (every run starts with an empty bag). An item whose count falls to 0 leaves it.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "game/economy/consumable_item.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlayerStats;

// Each item the bag holds with its count, in the order the items first came in.
using BagContents = std::vector<std::pair<ConsumableAsset, int>>;

class PlayerInventory : public Behaviour {
 public:
  int maxSlots = 20;
  Event<> onInventoryChanged;

  // Adds `amount` pieces; refused for no item, an amount of 0 or less, or a total beyond
  // `maxSlots` ("Inventory penuh!").
  bool AddItem(const ConsumableAsset& item, int amount);
  // Removes `amount` pieces; refused for no item, an amount of 0 or less, or fewer held.
  bool RemoveItem(const ConsumableAsset& item, int amount);
  // Eats or drinks one piece held.
  bool UseItem(const ConsumableAsset& item, PlayerStats* playerStats);

  int GetItemCount(const ConsumableAsset& item) const;
  int GetTotalItemCount() const;
  BagContents GetAllItems() const { return items; }

 private:
  // The item's place in `items`, or -1.
  std::ptrdiff_t IndexOf(const ConsumableAsset& item) const;

  BagContents items;
};

}  // namespace palmgrove
