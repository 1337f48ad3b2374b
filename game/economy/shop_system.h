#pragma once
// The food-and-drink bag's keyboard shop: T opens and closes it (not with Ctrl held, which is a
// developer shortcut), Escape closes it, and each purchase buys one piece into the bag for its
// price. While it is open the pointer is free for its screen.

#include <vector>

#include "engine/core/behaviour.h"
#include "game/economy/consumable_item.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class MoneyManager;
class PlayerInventory;
class ShopUI;

class ShopSystem : public Behaviour {
 public:
  std::vector<ConsumableAsset> shopItems;
  Ref<PlayerInventory> playerInventory;  // else the scene's bag
  Ref<MoneyManager> moneyManager;        // else MoneyManager::Instance()
  Ref<ShopUI> shopUI;                    // else the scene's shop screen
  bool openOnStart = false;
  bool isShopOpen = false;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  void OpenShop();
  void CloseShop();
  void ToggleShop();
  bool IsShopOpen() const { return isShopOpen; }

  // Buys one piece into the bag; false when it is refused.
  bool BuyItem(const ConsumableAsset& item);

  const std::vector<ConsumableAsset>& GetShopItems() const { return shopItems; }
  // The items of that type on sale, in list order.
  std::vector<ConsumableAsset> GetItemsByType(ConsumableType type) const;

 private:
  void FindReferences();
};

}  // namespace palmgrove
