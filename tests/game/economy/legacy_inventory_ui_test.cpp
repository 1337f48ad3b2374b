// The food-and-drink bag's screen (LegacyInventoryUI) as the farm builds it: I and Escape, one
// button per item held, and a click that eats or drinks.
#include "game/economy/legacy_inventory_ui.h"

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

namespace {

// The log is not cleared before a test, so lines written while the world starts up can be checked
// too.
class LegacyInventoryUITest : public testing_support::RuntimeTest {
 protected:
  void Start() {
    w = BuildFoodBagWorld();
    Step();
  }
  // Buys at the warung as a player does: T, the items' buttons, T again.
  void Buy(std::initializer_list<const char*> names) {
    TapKey(KeyCode::T);
    for (const char* name : names) {
      // An item not found under the tab now open is looked for under the drinks tab. Nothing here
      // switches back to food, so a list has to name its food before its drinks, as
      // {"nasi_goreng", "nasi_goreng", "teh_manis"} does.
      if (GameObject::Find(std::string("ShopItem_") + name) == nullptr) Click("DrinkTabButton");
      Click(std::string("ShopItem_") + name);
    }
    TapKey(KeyCode::T);
  }
  static bool Shows(const std::string& name) { return GameObject::Find(name) != nullptr; }

  FoodBagWorld w;
};

TEST_F(LegacyInventoryUITest, IOpensAndClosesTheBagAndFreesThePointerMeanwhile) {
  Start();
  // The screen logs its closing once during startup, before any key is pressed.
  EXPECT_TRUE(log().Has(LogLevel::Info, "Inventory ditutup"));
  EXPECT_FALSE(Shows("BagPanel"));
  TapKey(KeyCode::I);
  EXPECT_TRUE(w.bagScreen->isInventoryOpen);
  EXPECT_TRUE(Shows("BagPanel"));
  // The free pointer is held in the screen's own name, so each way of closing has to give that
  // hold back, or the pointer would stay free after the bag is gone.
  EXPECT_TRUE(Input::System().PointerHeldFreeBy(w.bagScreen));
  EXPECT_TRUE(log().Has(LogLevel::Info, "Inventory dibuka"));
  EXPECT_EQ(LabelText("SlotCountText"), "Slot: 0/20");
  EXPECT_TRUE(w.bagScreen->spawnedButtons.empty());
  TapKey(KeyCode::I);
  EXPECT_FALSE(Shows("BagPanel"));
  EXPECT_FALSE(Input::System().PointerHeldFreeBy(w.bagScreen));
  TapKey(KeyCode::I);
  TapKey(KeyCode::Escape);
  EXPECT_FALSE(w.bagScreen->isInventoryOpen);
  TapKey(KeyCode::I);
  Click("CloseBagButton");
  EXPECT_FALSE(w.bagScreen->isInventoryOpen);
  // Hidden from outside, the screen closes with its panel.
  TapKey(KeyCode::I);
  GameObject::Find("BagPanel")->SetActive(false);
  // The screen does not hear of the panel being switched off directly; it finds out in its next
  // frame, then clears its flag and releases the pointer.
  Step();
  EXPECT_FALSE(w.bagScreen->isInventoryOpen);
  EXPECT_FALSE(Input::System().PointerHeldFreeBy(w.bagScreen));
}

TEST_F(LegacyInventoryUITest, EachItemHeldHasAButtonAndTheLastPieceEatenRemovesIt) {
  Start();
  Buy({"nasi_goreng", "nasi_goreng", "teh_manis"});
  TapKey(KeyCode::I);
  // The label counts pieces and not kinds: two fried rice and one tea make 3 of 20, shown by two
  // buttons.
  EXPECT_EQ(LabelText("SlotCountText"), "Slot: 3/20");
  EXPECT_EQ(w.bagScreen->spawnedButtons.size(), 2u);
  EXPECT_EQ(ChildLabel("BagItem_nasi_goreng", "NameText"), "Nasi Goreng");
  EXPECT_EQ(ChildLabel("BagItem_nasi_goreng", "CountText"), "x2");
  EXPECT_EQ(ChildLabel("BagItem_nasi_goreng", "RestoreText"), "Makan +40%");
  EXPECT_EQ(ChildLabel("BagItem_teh_manis", "RestoreText"), "Minum +20%");

  // The level is set low so that the tea's effect is visible: 10 + 20 = 30, with the tolerance
  // covering the drain of the frame that Click runs.
  w.stats->LoadFromSave(100, 10);
  Click("BagItem_teh_manis");
  EXPECT_NEAR(w.stats->GetCurrentHungerThirst(), 30, 0.05f);  // less what a frame drains
  EXPECT_TRUE(log().Has(LogLevel::Info, "Menggunakan Teh Manis"));
  EXPECT_FALSE(Shows("BagItem_teh_manis"));
  EXPECT_EQ(w.bag->GetItemCount(Consumable("teh_manis")), 0);
  EXPECT_EQ(LabelText("SlotCountText"), "Slot: 2/20");

  Click("BagItem_nasi_goreng");
  EXPECT_EQ(ChildLabel("BagItem_nasi_goreng", "CountText"), "x1");
  Click("BagItem_nasi_goreng");
  EXPECT_FALSE(Shows("BagItem_nasi_goreng"));
  EXPECT_TRUE(w.bag->GetAllItems().empty());
  // One more frame runs before the container is checked, so that the removed buttons have left it
  // and are not just hidden.
  Step();
  EXPECT_TRUE(w.bagScreen->itemContainer->children().empty());
  // The two portions would bring 30 + 40 + 40 = 110; the level stops at 100.
  EXPECT_NEAR(w.stats->GetCurrentHungerThirst(), 100, 0.05f);
}

TEST_F(LegacyInventoryUITest, TheBagChangingWhileClosedBuildsNothing) {
  Start();
  Buy({"gorengan"});
  // A change while the bag is closed makes no buttons; opening it builds them from the contents at
  // that moment.
  EXPECT_TRUE(w.bagScreen->spawnedButtons.empty());
  TapKey(KeyCode::I);
  EXPECT_EQ(ChildLabel("BagItem_gorengan", "CountText"), "x1");
  // Buying with both screens open shows the piece at once.
  TapKey(KeyCode::T);
  Click("ShopItem_gorengan");
  EXPECT_EQ(ChildLabel("BagItem_gorengan", "CountText"), "x2");
}

}  // namespace
