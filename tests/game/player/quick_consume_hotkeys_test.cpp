// Keys 1 to 4 eat or drink from the food-and-drink bag (QuickConsumeHotkeys), except while a
// screen that takes the keys is open.
#include "game/player/quick_consume_hotkeys.h"

#include <gtest/gtest.h>

#include "game/content/farm_scene.h"
#include "game/economy/food_bag_world.h"
#include "game/economy/inventory_manager.h"
#include "support/test_runtime.h"

using namespace engine;
using food_bag_testing::BuildFoodBagWorld;
using food_bag_testing::Click;
using food_bag_testing::Consumable;
using food_bag_testing::FoodBagWorld;
using food_bag_testing::TapKey;

namespace {

// The world is built in the constructor and stocked in SetUp, so each test starts with two meals,
// one drink and an empty log. Hotkeys 2 and 3 point at items the bag lacks.
class QuickConsumeHotkeysTest : public testing_support::RuntimeTest {
 protected:
  QuickConsumeHotkeysTest() {
    w = BuildFoodBagWorld();
    BuildScope build;
    CreateGameObject("InventoryManager")->AddComponent<palmgrove::InventoryManager>();
    palmgrove::BuildFarmScreens();  // the inventory screen, which also takes the keys
  }
  // Stocking happens here because gtest's fatal assertions need a function returning void and do
  // not work in a constructor. The Step comes first so the components have run a frame before the
  // bag is filled, and clearing the log drops the lines written by the setup.
  void SetUp() override {
    Step();
    // The player's own bag: two meals, one drink.
    ASSERT_TRUE(w.bag->AddItem(Consumable("nasi_goreng"), 2));
    ASSERT_TRUE(w.bag->AddItem(Consumable("teh_manis"), 1));
    log().Clear();
  }
  int Held(const char* name) const { return w.bag->GetItemCount(Consumable(name)); }
  // Presses every key of `keys` in one frame, then lets them go.
  void PressTogether(std::initializer_list<KeyCode> keys) {
    // All the presses are queued before the one Step, so they arrive in the same frame. The
    // release gets a frame of its own, so later presses count as new.
    for (KeyCode k : keys) food_bag_testing::Input().QueueKey(k, true);
    Step();
    for (KeyCode k : keys) food_bag_testing::Input().QueueKey(k, false);
    Step();
  }

  FoodBagWorld w;
};

TEST_F(QuickConsumeHotkeysTest, EachKeyEatsOrDrinksItsItemAndAMissingOneOnlyWarns) {
  EXPECT_EQ(w.hotkeys->hotkey1Item, Consumable("nasi_goreng"));
  EXPECT_EQ(w.hotkeys->hotkey4Item, Consumable("teh_manis"));
  w.stats->LoadFromSave(100, 20);
  TapKey(KeyCode::Alpha1);
  EXPECT_EQ(Held("nasi_goreng"), 1);
  // The meal adds 40 to the restored 20. The tolerance covers the little that drains during the
  // tap's frames.
  EXPECT_NEAR(w.stats->GetCurrentHungerThirst(), 60, 0.05f);
  EXPECT_TRUE(log().Has(LogLevel::Info, "Quick consume: Nasi Goreng"));
  TapKey(KeyCode::Alpha3);  // water, none in the bag
  EXPECT_TRUE(log().Has(LogLevel::Warning, "Tidak punya Air Putih!"));
  EXPECT_EQ(w.bag->GetTotalItemCount(), 2);
  // Several keys in one frame each act, in key order.
  log().Clear();
  // Pressed as 4, 2, 1 but handled as 1, 2, 4: the order comes from the hotkeys, not from the
  // input queue. The missing item for key 2 does not stop key 4.
  PressTogether({KeyCode::Alpha4, KeyCode::Alpha2, KeyCode::Alpha1});
  std::vector<std::string> bagLines;  // the vitals' own lines left out
  for (const std::string& line : log().Lines()) {
    // rfind with start position 0 can match only at the beginning, so this skips lines that open
    // with a bracketed tag such as [PlayerStats].
    if (line.rfind('[', 0) != 0) bagLines.push_back(line);
  }
  EXPECT_EQ(bagLines, (std::vector<std::string>{"Menghapus 1x Nasi Goreng dari inventory", "Quick consume: Nasi Goreng",
                                                "Tidak punya Gorengan!", "Menghapus 1x Teh Manis dari inventory",
                                                "Quick consume: Teh Manis"}));
  EXPECT_EQ(w.bag->GetTotalItemCount(), 0);
}

TEST_F(QuickConsumeHotkeysTest, TheKeysDoNothingWhileAScreenThatTakesThemIsOpen) {
  struct Screen {
    const char* what;
    std::function<void()> open;
    std::function<void()> close;
  };
  const Screen screens[] = {
      {"the warung", [] { TapKey(KeyCode::T); }, [] { TapKey(KeyCode::T); }},
      {"the bag's screen", [] { TapKey(KeyCode::I); }, [] { TapKey(KeyCode::I); }},
      {"the inventory screen", [] { Click("TasButton"); }, [] { Click("KembaliButton"); }},
  };
  for (const Screen& s : screens) {
    s.open();
    PressTogether({KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4});
    EXPECT_EQ(Held("nasi_goreng"), 2) << s.what;
    EXPECT_EQ(Held("teh_manis"), 1) << s.what;
    // Keys 2 and 3 have nothing in the bag and would normally warn. Silence shows that the keys
    // were ignored altogether, not just that nothing was eaten.
    EXPECT_FALSE(log().ContainsPart("Tidak punya")) << s.what;
    s.close();
  }
  // With everything closed the key works again, so the refusals above came from the open screens.
  TapKey(KeyCode::Alpha4);
  EXPECT_EQ(Held("teh_manis"), 0);
}

TEST_F(QuickConsumeHotkeysTest, QuietWithoutDebugMessagesAndKeysWithoutAnItemAreIgnored) {
  w.hotkeys->showDebugMessages = false;
  w.hotkeys->hotkey1Item = nullptr;
  // Covers three cases in one frame: key 1 has no item assigned, key 3 has an item the bag lacks,
  // and key 4 still drinks, but without a message.
  PressTogether({KeyCode::Alpha1, KeyCode::Alpha3, KeyCode::Alpha4});
  EXPECT_EQ(Held("nasi_goreng"), 2);
  EXPECT_EQ(Held("teh_manis"), 0);
  EXPECT_FALSE(log().ContainsPart("Quick consume"));
  EXPECT_FALSE(log().ContainsPart("Tidak punya"));
}

}  // namespace
