// The food-and-drink bag (PlayerInventory) and its items (ConsumableItem).
#include "game/economy/player_inventory.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "game/missions/mission_manager.h"
#include "game/player/player_rig.h"
#include "game/player/player_stats.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::ConsumableAsset;
using palmgrove::ConsumableItem;
using palmgrove::ConsumableType;
using palmgrove::PlayerInventory;
using palmgrove::PlayerStats;

namespace {

ConsumableAsset Item(const char* name, ConsumableType type, float restore) {
  auto item = std::make_shared<ConsumableItem>();
  item->itemName = name;
  item->type = type;
  item->restoreValue = restore;
  return item;
}

// The world is built in the constructor, so tests can use the bag straight away. `changes` counts
// the bag's notifications, which lets a test show that a refusal is not announced.
class PlayerInventoryTest : public testing_support::RuntimeTest {
 protected:
  PlayerInventoryTest() {
    BuildScope build;
    bag = CreateGameObject("PlayerInventory")->AddComponent<PlayerInventory>();
    missions = player_testing::BuildPlayerMissions();
    stats = CreateGameObject("Player")->AddComponent<PlayerStats>();
    bag->onInventoryChanged.Add([this] { ++changes; });
  }

  ConsumableAsset nasi = Item("Nasi Goreng", ConsumableType::Food, 40);
  ConsumableAsset teh = Item("Teh Manis", ConsumableType::Drink, 20);
  PlayerInventory* bag = nullptr;
  palmgrove::MissionManager* missions = nullptr;
  PlayerStats* stats = nullptr;
  int changes = 0;
};

TEST_F(PlayerInventoryTest, PiecesAreCountedOverAllItemsUpToTwenty) {
  EXPECT_EQ(ConsumableItem().name, "New Consumable Item");
  EXPECT_TRUE(bag->AddItem(nasi, 12));
  EXPECT_TRUE(bag->AddItem(teh, 3));
  // The pieces join the fried rice already there, 12 + 5 = 17, and the item keeps its first place
  // in the list. With three teas that makes exactly the 20 that fit.
  EXPECT_TRUE(bag->AddItem(nasi, 5));
  EXPECT_EQ(bag->GetItemCount(nasi), 17);
  EXPECT_EQ(bag->GetTotalItemCount(), 20);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(log().Has(LogLevel::Info, "Menambahkan 12x Nasi Goreng ke inventory"));
  // The items in the order they first came in, as a copy.
  palmgrove::BagContents all = bag->GetAllItems();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].first, nasi);
  EXPECT_EQ(all[1], std::make_pair(teh, 3));
  all.clear();
  EXPECT_EQ(bag->GetAllItems().size(), 2u);

  // One more piece of anything is one too many.
  EXPECT_FALSE(bag->AddItem(teh, 1));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "Inventory penuh!"));
  EXPECT_EQ(bag->GetTotalItemCount(), 20);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(bag->GetItemCount(nullptr), 0);
}

TEST_F(PlayerInventoryTest, AmountsOfZeroOrLessAndMissingItemsAreRefused) {
  ASSERT_TRUE(bag->AddItem(nasi, 2));
  changes = 0;
  log().Clear();
  struct Case {
    const char* what;
    ConsumableAsset item;
    int amount;
  };
  // The last amount matters by itself: INT_MIN has no positive counterpart in an int, so code that
  // flipped the sign before checking would overflow.
  const Case cases[] = {
      {"no item", nullptr, 1},
      {"nothing to add", nasi, 0},
      {"a negative amount", nasi, -3},
      {"the largest minus", nasi, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(bag->AddItem(c.item, c.amount)) << c.what;
    EXPECT_FALSE(bag->RemoveItem(c.item, c.amount)) << c.what;
  }
  EXPECT_EQ(bag->GetItemCount(nasi), 2);
  EXPECT_EQ(changes, 0);
  // These refusals are silent, unlike a full bag, which warns.
  EXPECT_TRUE(log().entries().empty());
}

TEST_F(PlayerInventoryTest, RemovingNeedsEnoughAndTheLastPieceTakesTheItemOut) {
  ASSERT_TRUE(bag->AddItem(teh, 2));
  EXPECT_FALSE(bag->RemoveItem(nasi, 1));  // not in the bag
  EXPECT_FALSE(bag->RemoveItem(teh, 3));
  EXPECT_TRUE(bag->RemoveItem(teh, 1));
  EXPECT_TRUE(log().Has(LogLevel::Info, "Menghapus 1x Teh Manis dari inventory"));
  EXPECT_TRUE(bag->RemoveItem(teh, 1));
  EXPECT_TRUE(bag->GetAllItems().empty());
  EXPECT_EQ(bag->GetItemCount(teh), 0);
  // One for adding and one for each of the two removals that worked; the two refused ones are not
  // announced.
  EXPECT_EQ(changes, 3);
}

TEST_F(PlayerInventoryTest, UsingAPieceEatsOrDrinksItByType) {
  // The frame runs before the level is set. None follows, so no drain creeps in and the sums can
  // be compared exactly: 30 + 40 = 70, then + 20 = 90.
  Step();
  stats->LoadFromSave(100, 30);
  ASSERT_TRUE(bag->AddItem(nasi, 1));
  ASSERT_TRUE(bag->AddItem(teh, 2));
  EXPECT_TRUE(bag->UseItem(nasi, stats));
  EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 70);
  EXPECT_TRUE(bag->UseItem(teh, stats));
  EXPECT_FLOAT_EQ(stats->GetCurrentHungerThirst(), 90);
  // The item's type picks the mission: the food counts for eating and the drink for drinking, one
  // each.
  EXPECT_EQ(missions->GetProgressData("makan").currentProgress, 1);
  EXPECT_EQ(missions->GetProgressData("minum").currentProgress, 1);
  EXPECT_EQ(bag->GetItemCount(nasi), 0);
  EXPECT_EQ(bag->GetItemCount(teh), 1);

  // Nothing left, or no vitals: nothing happens.
  EXPECT_FALSE(bag->UseItem(nasi, stats));
  // Missing vitals are noticed before a piece is taken, so the tea is still there afterwards.
  EXPECT_FALSE(bag->UseItem(teh, nullptr));
  EXPECT_FALSE(bag->UseItem(nullptr, stats));
  EXPECT_EQ(bag->GetItemCount(teh), 1);
  EXPECT_EQ(missions->GetProgressData("makan").currentProgress, 1);

  // Called without the bag in between, the item itself has to cope with missing vitals: it logs an
  // error and does not use the pointer.
  teh->Consume(nullptr);
  EXPECT_TRUE(log().Has(LogLevel::Error, "PlayerStats is null!"));
}

}  // namespace
