// The food-and-drink bag's keyboard shop (ShopSystem) and its screen (ShopUI), as the farm
// builds them, driven by keys and clicks through the input layer.
#include "game/economy/shop_system.h"

#include <gtest/gtest.h>

#include "game/economy/food_bag_world.h"
#include "support/test_runtime.h"

using namespace engine;
using food_bag_testing::BuildFoodBagWorld;
using food_bag_testing::ChildLabel;
using food_bag_testing::Click;
using food_bag_testing::Consumable;
using food_bag_testing::FoodBagWorld;
using food_bag_testing::LabelText;
using food_bag_testing::TapKey;
using palmgrove::ConsumableType;

namespace {

// Each test calls Start before it touches w, which is empty until then. From there keys and clicks
// go in through the helpers, and the results are read back from the shop, the scene objects, the
// labels and the log.
class ShopSystemTest : public testing_support::RuntimeTest {
 protected:
  // The single Step runs the components' first frame, in which the shop closes itself. Without it
  // a test would begin before that close and its log line.
  void Start(int uangAwal = 100000) {
    w = BuildFoodBagWorld(uangAwal);
    Step();
  }
  static bool Shows(const char* name) { return GameObject::Find(name) != nullptr; }
  // Asks about the shop's own hold. The cursor lock alone cannot tell this, since another owner
  // may be keeping the pointer free at the same time.
  bool PointerFreedByShop() const { return Input::System().PointerHeldFreeBy(w.shop); }

  FoodBagWorld w;
};

TEST_F(ShopSystemTest, TOpensAndClosesTheShopAndFreesThePointerMeanwhile) {
  Start();
  EXPECT_TRUE(log().Has(LogLevel::Info, "Toko ditutup"));  // the first frame closes it
  EXPECT_FALSE(Shows("ShopPanel"));
  EXPECT_FALSE(PointerFreedByShop());

  // The wish for a locked cursor stays on through the whole exchange. The lock gives way while
  // someone holds the pointer free and comes back by itself once the last hold is gone.
  Input::System().SetCursorLockWanted(true);  // as for mouse look in PC control
  TapKey(KeyCode::T);
  EXPECT_TRUE(w.shop->IsShopOpen());
  EXPECT_TRUE(Shows("ShopPanel"));
  EXPECT_TRUE(PointerFreedByShop());
  EXPECT_FALSE(Input::System().cursorLocked());
  EXPECT_TRUE(log().Has(LogLevel::Info, "Toko dibuka"));
  // Another owner's hold on the pointer outlives the shop's.
  Input::System().SetPointerFree(this, true);
  // The shop drops its hold here, but the test object still has one, so the cursor stays unlocked
  // until that second hold is released too.
  TapKey(KeyCode::T);
  EXPECT_FALSE(w.shop->IsShopOpen());
  EXPECT_FALSE(Shows("ShopPanel"));
  EXPECT_FALSE(PointerFreedByShop());
  EXPECT_FALSE(Input::System().cursorLocked());
  Input::System().SetPointerFree(this, false);
  EXPECT_TRUE(Input::System().cursorLocked());

  TapKey(KeyCode::T);
  TapKey(KeyCode::Escape);
  EXPECT_FALSE(w.shop->IsShopOpen());
  TapKey(KeyCode::Escape);  // Escape never opens it
  EXPECT_FALSE(w.shop->IsShopOpen());
}

TEST_F(ShopSystemTest, TWithCtrlHeldIsLeftToTheDeveloperShortcut) {
  Start();
  // Ctrl goes down a frame before T, so it already counts as held when T arrives. It is let go
  // again before the other Ctrl key has its turn.
  for (KeyCode ctrl : {KeyCode::LeftControl, KeyCode::RightControl}) {
    food_bag_testing::Input().QueueKey(ctrl, true);
    Step();
    TapKey(KeyCode::T);
    EXPECT_FALSE(w.shop->IsShopOpen()) << KeyName(ctrl);
    food_bag_testing::Input().QueueKey(ctrl, false);
    Step();
  }
  // T alone still opens the shop, which shows that the held Ctrl was what stopped the earlier
  // presses.
  TapKey(KeyCode::T);
  EXPECT_TRUE(w.shop->IsShopOpen());
}

TEST_F(ShopSystemTest, TheScreenOpensOnFoodWithOneFilledButtonPerItemOnSale) {
  Start();
  TapKey(KeyCode::T);
  EXPECT_TRUE(Shows("FoodPanel"));
  EXPECT_FALSE(Shows("DrinkPanel"));
  EXPECT_EQ(LabelText("ShopMoneyText"), "Rp 100.000");
  // The button count is compared with the shop's own filtered list rather than a fixed number, so
  // a change to the goods on sale does not break this check.
  EXPECT_EQ(w.shopUI->spawnedButtons.size(), w.shop->GetItemsByType(ConsumableType::Food).size());
  EXPECT_EQ(ChildLabel("ShopItem_nasi_goreng", "NameText"), "Nasi Goreng");
  EXPECT_EQ(ChildLabel("ShopItem_nasi_goreng", "PriceText"), "Rp 15.000");
  EXPECT_EQ(ChildLabel("ShopItem_nasi_goreng", "DescriptionText"), "Nasi goreng kampung dengan telur. Mengenyangkan.");
  EXPECT_EQ(ChildLabel("ShopItem_nasi_goreng", "RestoreText"), "+40%");
  EXPECT_FALSE(Shows("ShopItem_teh_manis"));

  Click("DrinkTabButton");
  EXPECT_TRUE(Shows("DrinkPanel"));
  EXPECT_FALSE(Shows("FoodPanel"));
  // Changing tabs replaces the item buttons: the food ones can no longer be found by name until
  // the food tab is clicked again.
  EXPECT_FALSE(Shows("ShopItem_nasi_goreng"));
  EXPECT_EQ(ChildLabel("ShopItem_es_kelapa", "PriceText"), "Rp 10.000");
  Click("FoodTabButton");
  EXPECT_TRUE(Shows("ShopItem_nasi_goreng"));

  // Closing from the screen's own button removes the buttons and the balance label's link.
  Click("CloseShopButton");
  EXPECT_FALSE(w.shop->IsShopOpen());
  EXPECT_TRUE(w.shopUI->spawnedButtons.empty());
  // The balance is now 105000, yet the label keeps the 100.000 it showed while the shop was open.
  // A label still linked to the money would have followed the change.
  w.money->AddMoney(5000);
  EXPECT_EQ(LabelText("ShopMoneyText"), "Rp 100.000");
}

TEST_F(ShopSystemTest, OnlyItemsOnSaleOfTheTypeAreListedInOrder) {
  Start();
  // The item is copied before its sale flag is cleared, so the object that Consumable hands out
  // keeps its own flag.
  auto hidden = std::make_shared<palmgrove::ConsumableItem>(*Consumable("mie_rebus"));
  hidden->availableInShop = false;
  // Five entries: two drinks and one food on sale, plus a null and a hidden item that must appear
  // in neither typed list. GetShopItems does not filter, so it still counts 5.
  w.shop->shopItems = {Consumable("teh_manis"), nullptr, hidden, Consumable("gorengan"), Consumable("air_putih")};
  const auto drinks = w.shop->GetItemsByType(ConsumableType::Drink);
  // ASSERT ends the test on a wrong size, because the next lines index into the list.
  ASSERT_EQ(drinks.size(), 2u);
  EXPECT_EQ(drinks[0]->name, "teh_manis");
  EXPECT_EQ(drinks[1]->name, "air_putih");
  ASSERT_EQ(w.shop->GetItemsByType(ConsumableType::Food).size(), 1u);
  EXPECT_EQ(w.shop->GetShopItems().size(), 5u);
}

TEST_F(ShopSystemTest, ABuyTakesThePriceAndPutsOnePieceInTheBag) {
  Start();
  TapKey(KeyCode::T);
  // One click buys one piece: 100000 - 15000 leaves 85000, and the label follows while the shop is
  // open.
  Click("ShopItem_nasi_goreng");
  EXPECT_EQ(w.money->GetMoney(), 85000);
  EXPECT_EQ(LabelText("ShopMoneyText"), "Rp 85.000");
  EXPECT_EQ(w.bag->GetItemCount(Consumable("nasi_goreng")), 1);
  // A sale leaves two log lines, one with the price and one without, and both are expected.
  EXPECT_TRUE(log().Has(LogLevel::Info, "Berhasil membeli Nasi Goreng seharga Rp15.000"));
  EXPECT_TRUE(log().Has(LogLevel::Info, "Berhasil membeli Nasi Goreng"));
}

TEST_F(ShopSystemTest, AFullBagRefusesBeforeAnyMoneyMoves) {
  Start();
  TapKey(KeyCode::T);
  // Twenty pieces at 2000 each cost 40000 and fill the bag. The 60000 left would still pay for a
  // 15000 nasi goreng, so the refusal below can come only from the bag.
  for (int i = 0; i < 20; ++i) Click("ShopItem_gorengan");
  ASSERT_EQ(w.bag->GetTotalItemCount(), 20);
  ASSERT_EQ(w.money->GetMoney(), 60000);
  // The log is emptied so that the exact comparison below holds just the two lines of the refused
  // click, in order.
  log().Clear();
  Click("ShopItem_nasi_goreng");
  EXPECT_EQ(w.money->GetMoney(), 60000);
  EXPECT_EQ(w.bag->GetTotalItemCount(), 20);
  EXPECT_EQ(log().Lines(), (std::vector<std::string>{"Inventory penuh!", "Gagal membeli Nasi Goreng"}));
}

TEST_F(ShopSystemTest, TooLittleMoneyIsRefusedWithThePrice) {
  // 1000 short of the 15000 price, so the money check alone decides while the bag is empty.
  Start(14000);
  TapKey(KeyCode::T);
  Click("ShopItem_nasi_goreng");
  EXPECT_EQ(w.money->GetMoney(), 14000);
  EXPECT_EQ(w.bag->GetTotalItemCount(), 0);
  EXPECT_TRUE(log().Has(LogLevel::Warning, "Uang tidak cukup untuk membeli Nasi Goreng! Harga: Rp15.000"));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "Gagal membeli Nasi Goreng"));
}

TEST_F(ShopSystemTest, MissingPartsAreNamedInTheirOrder) {
  Start();
  EXPECT_FALSE(w.shop->BuyItem(nullptr));
  EXPECT_TRUE(log().Has(LogLevel::Error, "Item is null!"));
  w.shop->playerInventory = nullptr;
  EXPECT_FALSE(w.shop->BuyItem(Consumable("gorengan")));
  EXPECT_TRUE(log().Has(LogLevel::Error, "PlayerInventory is null!"));
  // The bag is put back first, so the money manager is the one part missing in the last case.
  w.shop->playerInventory = w.bag;
  Destroy(&w.money->gameObject());
  Step();
  EXPECT_FALSE(w.shop->BuyItem(Consumable("gorengan")));
  EXPECT_TRUE(log().Has(LogLevel::Error, "MoneyManager is null!"));
  EXPECT_EQ(w.bag->GetTotalItemCount(), 0);
}

TEST_F(ShopSystemTest, AScreenHiddenFromOutsideClosesTheShop) {
  Start();
  TapKey(KeyCode::T);
  // The panel is switched off behind the shop's back. The shop catches up during the next frame,
  // which is why a Step must come before the checks.
  GameObject::Find("ShopPanel")->SetActive(false);  // a generic close of the open panel
  Step();
  EXPECT_FALSE(w.shop->IsShopOpen());
  EXPECT_FALSE(PointerFreedByShop());
  EXPECT_TRUE(w.shopUI->spawnedButtons.empty());
  // If the shop still believed it was open, this press would close it and the player would need a
  // second one.
  TapKey(KeyCode::T);  // one press opens it again
  EXPECT_TRUE(w.shop->IsShopOpen());
}

}  // namespace
