#pragma once
// Keys 1 to 4 eat or drink the four items assigned to them from the food-and-drink bag, except
// while the bag's shop, the bag's screen or the inventory screen is open. With the tool keys at
// their defaults, the same press also chooses a tool.

#include "engine/core/behaviour.h"
#include "game/economy/consumable_item.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class InventoryUI;
class LegacyInventoryUI;
class PlayerInventory;
class PlayerStats;
class ShopSystem;

class QuickConsumeHotkeys : public Behaviour {
 public:
  Ref<PlayerInventory> playerInventory;  // else the scene's bag
  Ref<PlayerStats> playerStats;          // else the scene's vitals
  ConsumableAsset hotkey1Item;
  ConsumableAsset hotkey2Item;
  ConsumableAsset hotkey3Item;
  ConsumableAsset hotkey4Item;
  bool showDebugMessages = true;

  void Start() override;
  void Update() override;

 private:
  // A screen that takes the number keys for itself is open.
  bool ScreenOpen() const;
  void Consume(const ConsumableAsset& item);

  Ref<ShopSystem> shopSystem_;
  Ref<InventoryUI> inventoryUI_;
  Ref<LegacyInventoryUI> bagScreen_;
};

}  // namespace palmgrove
