/*
 * Start fills the references left empty and finds the screens that block the keys. Each frame
 * Update first asks ScreenOpen, then passes the item of each pressed key to Consume, which takes
 * it from the bag and applies it to the vitals.
 */
#include "game/player/quick_consume_hotkeys.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "game/economy/inventory_ui.h"
#include "game/economy/legacy_inventory_ui.h"
#include "game/economy/player_inventory.h"
#include "game/economy/shop_system.h"
#include "game/player/player_stats.h"

namespace palmgrove {

void QuickConsumeHotkeys::Start() {
  if (!playerInventory) playerInventory = FindObjectOfType<PlayerInventory>(true);
  if (!playerStats) playerStats = FindObjectOfType<PlayerStats>(true);
  // The screens start hidden, so the search includes inactive objects.
  shopSystem_ = FindObjectOfType<ShopSystem>(true);
  inventoryUI_ = FindObjectOfType<InventoryUI>(true);
  bagScreen_ = FindObjectOfType<LegacyInventoryUI>(true);
}

bool QuickConsumeHotkeys::ScreenOpen() const {
  if (shopSystem_ && shopSystem_->IsShopOpen()) return true;
  // This screen counts as open while its object is active; the other two are asked for their own
  // open state.
  if (inventoryUI_ && inventoryUI_->gameObject().activeInHierarchy()) return true;
  return bagScreen_ && bagScreen_->isInventoryOpen;
}

void QuickConsumeHotkeys::Update() {
  if (ScreenOpen()) return;
  // Built anew each frame from the fields, so an item assigned during play takes effect at once.
  const std::pair<KeyCode, const ConsumableAsset*> keys[] = {
      {KeyCode::Alpha1, &hotkey1Item},
      {KeyCode::Alpha2, &hotkey2Item},
      {KeyCode::Alpha3, &hotkey3Item},
      {KeyCode::Alpha4, &hotkey4Item},
  };
  for (const auto& [key, item] : keys) {
    // A key without an assigned item does nothing.
    if (Input::GetKeyDown(key) && *item) Consume(*item);
  }
}

void QuickConsumeHotkeys::Consume(const ConsumableAsset& item) {
  PlayerInventory* bag = playerInventory.get();
  PlayerStats* stats = playerStats.get();
  if (!bag || !stats) return;
  if (bag->GetItemCount(item) <= 0) {
    if (showDebugMessages) Log::Warning("Tidak punya " + item->itemName + "!");
    return;
  }
  // UseItem has the last word: the message appears only when it reports success.
  if (bag->UseItem(item, stats) && showDebugMessages) Log::Info("Quick consume: " + item->itemName);
}

}  // namespace palmgrove
