#pragma once
// The screen of the food-and-drink bag's shop: the balance and two tabs, food and drink, with one
// button per item on sale that buys one piece. The buttons exist only while the screen is open.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/economy/consumable_item.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class MoneyManager;
class ShopSystem;

class ShopUI : public Behaviour {
 public:
  Ref<GameObject> shopPanel;  // the screen
  Ref<Text> moneyText;
  Ref<Transform> foodContainer;   // parent of the food tab's buttons
  Ref<Transform> drinkContainer;  // parent of the drink tab's buttons
  // A button with the child labels "NameText", "PriceText", "DescriptionText", "RestoreText"
  // and the image "Icon".
  Template shopItemButtonPrefab;
  Ref<Button> foodTabButton;
  Ref<Button> drinkTabButton;
  Ref<GameObject> foodPanel;   // shown with the food tab
  Ref<GameObject> drinkPanel;  // shown with the drink tab

  Ref<ShopSystem> shopSystem;
  Ref<MoneyManager> moneyManager;
  std::vector<Ref<GameObject>> spawnedButtons;

  void Start() override;

  void ShowShop(ShopSystem* shop);
  void HideShop();
  void ShowTab(ConsumableType type);
  // The balance label.
  void RefreshUI();
  void OnCloseButtonClicked();
  bool IsShown() const { return shopPanel && shopPanel->activeSelf(); }

 private:
  void OnBuyClicked(const ConsumableAsset& item);
};

}  // namespace palmgrove
