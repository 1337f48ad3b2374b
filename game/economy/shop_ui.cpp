/*
 * Builds the shop screen from a button template and passes clicks on to the ShopSystem that opened
 * it. ShowShop stores that shop first, because ShowTab does nothing without one, and then fills
 * the food tab. Both tabs share one list of spawned buttons, so switching tabs discards the old
 * buttons and builds new ones. HideShop undoes what ShowShop set up.
 */
#include "game/economy/shop_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/core/template_rows.h"
#include "game/economy/money_manager.h"
#include "game/economy/shop_system.h"

namespace palmgrove {

void ShopUI::Start() {
  // The handlers hold a reference they can test, so a click that arrives once the screen is gone
  // does nothing.
  Ref<ShopUI> self(this);
  if (foodTabButton) {
    foodTabButton->onClick.AddListener([self] {
      if (self) self->ShowTab(ConsumableType::Food);
    });
  }
  if (drinkTabButton) {
    drinkTabButton->onClick.AddListener([self] {
      if (self) self->ShowTab(ConsumableType::Drink);
    });
  }
  if (shopPanel) shopPanel->SetActive(false);
}

void ShopUI::ShowShop(ShopSystem* shop) {
  shopSystem = shop;
  // Prefers the shop's own manager, so the label shows the balance that purchases are taken from.
  // HideShop unregisters the label from this same field.
  moneyManager = shop && shop->moneyManager ? shop->moneyManager.get() : MoneyManager::Instance();
  if (MoneyManager* money = moneyManager.get()) money->RegisterMoneyText(moneyText.get());
  if (shopPanel) shopPanel->SetActive(true);
  ShowTab(ConsumableType::Food);
  RefreshUI();
}

void ShopUI::HideShop() {
  if (MoneyManager* money = moneyManager.get()) money->UnregisterMoneyText(moneyText.get());
  if (shopPanel) shopPanel->SetActive(false);
  DestroyRows(spawnedButtons);
}

void ShopUI::ShowTab(ConsumableType type) {
  ShopSystem* shop = shopSystem.get();
  if (!shop) return;
  if (foodPanel) foodPanel->SetActive(type == ConsumableType::Food);
  if (drinkPanel) drinkPanel->SetActive(type == ConsumableType::Drink);
  // Done before the container and template are tested, so a tab that lacks either shows up empty
  // rather than keeping the other tab's buttons on record.
  DestroyRows(spawnedButtons);
  Transform* container = (type == ConsumableType::Food ? foodContainer : drinkContainer).get();
  if (!container || !shopItemButtonPrefab) return;
  for (const ConsumableAsset& item : shop->GetItemsByType(type)) {
    GameObject* row = Instantiate(shopItemButtonPrefab, Vector3::zero(), Quaternion::identity(), container);
    // Every button is made from one template: it is named after its item, so that a scripted
    // click finds the item it means.
    row->name = "ShopItem_" + item->name;
    spawnedButtons.emplace_back(row);
    SetChildText(*row, "NameText", item->itemName);
    SetChildText(*row, "PriceText", Format("Rp {0:N0}", item->Price()));
    SetChildText(*row, "DescriptionText", item->description);
    SetChildText(*row, "RestoreText", Format("+{0:F0}%", item->restoreValue));
    SetChildIcon(*row, item->icon);
    if (Button* button = row->GetComponent<Button>()) {
      Ref<ShopUI> self(this);
      // The item is captured by value: the list being looped over is a temporary that ends with
      // the loop, long before a click.
      button->onClick.AddListener([self, item] {
        if (self) self->OnBuyClicked(item);
      });
    }
  }
}

void ShopUI::RefreshUI() {
  MoneyManager* money = moneyManager.get();
  if (money && moneyText) moneyText->text = Format("Rp {0:N0}", money->GetMoney());
}

void ShopUI::OnCloseButtonClicked() {
  // Goes through the shop rather than HideShop, so that the open flag and the pointer hold end
  // too; CloseShop then calls HideShop.
  if (ShopSystem* shop = shopSystem.get()) shop->CloseShop();
}

void ShopUI::OnBuyClicked(const ConsumableAsset& item) {
  ShopSystem* shop = shopSystem.get();
  if (!shop) return;
  // BuyItem refreshes the balance label itself, and the buttons stay for another purchase.
  if (shop->BuyItem(item)) {
    Log::Info("Berhasil membeli " + item->itemName);
  } else {
    Log::Warning("Gagal membeli " + item->itemName);
  }
}

}  // namespace palmgrove
