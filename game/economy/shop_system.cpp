/*
 * Opens and closes the shop and carries out its purchases. OpenShop and CloseShop change the open
 * flag, the screen and the hold on the free pointer together; Update calls them from the keyboard,
 * and the screen calls back into CloseShop and BuyItem. A purchase runs its checks first, then
 * takes the money, then fills the bag, and gives the money back if the bag refuses.
 */
#include "game/economy/shop_system.h"

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/economy/money_manager.h"
#include "game/economy/player_inventory.h"
#include "game/economy/shop_ui.h"

namespace palmgrove {

namespace {
bool CtrlHeld() { return Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl); }
}  // namespace

void ShopSystem::FindReferences() {
  if (!playerInventory) playerInventory = FindObjectOfType<PlayerInventory>(true);
  if (!moneyManager) moneyManager = MoneyManager::Instance();
  if (!shopUI) shopUI = FindObjectOfType<ShopUI>(true);
}

void ShopSystem::Start() {
  FindReferences();
  if (openOnStart) {
    OpenShop();
  } else {
    // Also runs for a shop that was not opened: it hides a screen the scene left showing.
    CloseShop();
  }
}

void ShopSystem::Update() {
  // A screen hidden from outside (a generic close) closes the shop with it.
  if (isShopOpen && shopUI && !shopUI->IsShown()) CloseShop();
  // Must follow the check above: when T is pressed in the frame a hidden screen is noticed, the
  // flag is already cleared and T reopens the shop instead of closing it.
  if (Input::GetKeyDown(KeyCode::T) && !CtrlHeld()) ToggleShop();
  if (isShopOpen && Input::GetKeyDown(KeyCode::Escape)) CloseShop();
}

// Update stops with the component, so no key could end the pointer hold of a shop left open.
void ShopSystem::OnDisable() { Input::System().SetPointerFree(this, false); }

void ShopSystem::OpenShop() {
  isShopOpen = true;
  if (ShopUI* ui = shopUI.get()) ui->ShowShop(this);
  // The pointer hold is this screen's own: closing never locks a pointer another owner frees.
  Input::System().SetPointerFree(this, true);
  Log::Info("Toko dibuka");
}

void ShopSystem::CloseShop() {
  isShopOpen = false;
  if (ShopUI* ui = shopUI.get()) ui->HideShop();
  Input::System().SetPointerFree(this, false);
  Log::Info("Toko ditutup");
}

void ShopSystem::ToggleShop() {
  if (isShopOpen) {
    CloseShop();
  } else {
    OpenShop();
  }
}

bool ShopSystem::BuyItem(const ConsumableAsset& item) {
  if (!item) {
    Log::Error("Item is null!");
    return false;
  }
  PlayerInventory* bag = playerInventory.get();
  if (!bag) {
    Log::Error("PlayerInventory is null!");
    return false;
  }
  // Start may have run before a manager existed, so an empty reference is looked up again.
  if (!moneyManager) moneyManager = MoneyManager::Instance();
  MoneyManager* money = moneyManager.get();
  if (!money) {
    Log::Error("MoneyManager is null!");
    return false;
  }
  const int price = item->Price();
  if (!money->HasEnoughMoney(price)) {
    Log::Warning(Format("Uang tidak cukup untuk membeli {0}! Harga: Rp{1:N0}", item->itemName, price));
    return false;
  }
  // One piece is bought at a time: with 20 slots, 19 held leaves room and 20 is refused before
  // money moves.
  if (bag->GetTotalItemCount() >= bag->maxSlots) {
    Log::Warning("Inventory penuh!");
    return false;
  }
  // A free item costs nothing to spend (the money manager refuses a debit of 0).
  if (price > 0 && !money->SpendMoney(price)) return false;
  if (!bag->AddItem(item, 1)) {
    // Money handed back is not money earned.
    if (price > 0) money->RefundMoney(price);
    return false;
  }
  Log::Info(Format("Berhasil membeli {0} seharga Rp{1:N0}", item->itemName, price));
  if (ShopUI* ui = shopUI.get()) ui->RefreshUI();
  return true;
}

std::vector<ConsumableAsset> ShopSystem::GetItemsByType(ConsumableType type) const {
  std::vector<ConsumableAsset> items;
  for (const ConsumableAsset& item : shopItems) {
    // Empty entries of the list are dropped here; ShopUI::ShowTab relies on that and reads each
    // result without a test.
    if (item && item->type == type && item->availableInShop) items.push_back(item);
  }
  return items;
}

}  // namespace palmgrove
