/*
 * Keeps the bag as a plain list of item and count pairs, which IndexOf scans from the front for
 * each lookup. Adding and removing test their refusals before touching the list, so a refused call
 * changes nothing and raises no event. After a change the event fires once the counts are updated,
 * so listeners read the new contents.
 */
#include "game/economy/player_inventory.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/text/format.h"

namespace palmgrove {

std::ptrdiff_t PlayerInventory::IndexOf(const ConsumableAsset& item) const {
  const auto entry = std::find_if(items.begin(), items.end(), [&](const auto& e) { return e.first == item; });
  return entry == items.end() ? -1 : entry - items.begin();
}

bool PlayerInventory::AddItem(const ConsumableAsset& item, int amount) {
  // A non-positive amount would take pieces out through the back door, or add nothing.
  if (!item || amount <= 0) return false;
  // Summed in 64 bits so that a huge amount cannot wrap below the limit. With 20 slots and 18
  // pieces held, 2 more fit and 3 are refused whole.
  if (static_cast<std::int64_t>(GetTotalItemCount()) + amount > maxSlots) {
    Log::Warning("Inventory penuh!");
    return false;
  }
  const std::ptrdiff_t at = IndexOf(item);
  if (at < 0) {
    items.emplace_back(item, amount);
  } else {
    items[static_cast<std::size_t>(at)].second += amount;
  }
  onInventoryChanged.Invoke();
  Log::Info(Format("Menambahkan {0}x {1} ke inventory", amount, item->itemName));
  return true;
}

bool PlayerInventory::RemoveItem(const ConsumableAsset& item, int amount) {
  if (!item || amount <= 0) return false;
  const std::ptrdiff_t at = IndexOf(item);
  if (at < 0 || items[static_cast<std::size_t>(at)].second < amount) return false;
  const auto entry = items.begin() + at;
  entry->second -= amount;
  // Keeps the counts in the list above 0; an item that comes back later joins at the end.
  if (entry->second <= 0) items.erase(entry);
  onInventoryChanged.Invoke();
  Log::Info(Format("Menghapus {0}x {1} dari inventory", amount, item->itemName));
  return true;
}

bool PlayerInventory::UseItem(const ConsumableAsset& item, PlayerStats* playerStats) {
  if (!item || !playerStats || GetItemCount(item) <= 0) return false;
  // Runs before the removal, so listeners of the bag's event hear of the missing piece after the
  // effect.
  item->Consume(playerStats);
  RemoveItem(item, 1);
  return true;
}

int PlayerInventory::GetItemCount(const ConsumableAsset& item) const {
  const std::ptrdiff_t at = IndexOf(item);
  return at < 0 ? 0 : items[static_cast<std::size_t>(at)].second;
}

int PlayerInventory::GetTotalItemCount() const {
  int total = 0;
  for (const auto& [item, count] : items) total += count;
  return total;
}

}  // namespace palmgrove
