// The factory's sell point: the panel while the truck is near, the sale of the whole load, and
// a total that never overflows.

#include "game/vehicles/palm_fruit_sell_zone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/text/format.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/core/save_manager_prefs.h"
#include "game/economy/game_performance_stats.h"
#include "game/economy/money_manager.h"
#include "game/vehicles/vehicle_rig.h"
#include "engine/prefs/player_prefs.h"
#include "support/recording_services.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace vehicle_testing;
using palmgrove::MoneyManager;
using palmgrove::PalmFruitSellZone;
using palmgrove::SaveManagerPrefs;

// The largest 32-bit balance, 2,147,483,647, and the value that totals too large for it are held
// at.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Tests that need a load save the fruit count before MakeScene, because the truck fills its bed
// from the store when it is built. With nothing saved by the test the bed is expected to be empty.
class PalmFruitSellZoneTest : public testing_support::RuntimeTest {
 protected:
  // Pass false to leave the money manager out. The money pointer is then still null, so such a
  // test must not read a balance.
  void MakeScene(bool withMoney = true) {
    BuildGround();
    if (withMoney) {
      BuildScope build;
      money = CreateGameObject("MoneyManager")->AddComponent<MoneyManager>([](MoneyManager& m) {
        m.autoLoadDariServerSaatStart = false;
      });
    }
    // Parked 30 m away, well outside the selling radius of 8 m, so the panel starts hidden until
    // TruckAt brings the truck near.
    truck = BuildTruck({.position = {30, 0, 0}, .withController = false, .withEntry = false, .withCamera = false});
    // A kinematic body is not moved by gravity or contacts, so the truck stays exactly where
    // TruckAt puts it. The checks at the edge of the radius need that.
    truck.truck->GetComponent<Rigidbody>()->SetIsKinematic(true);
    BuildScope build;
    GameObject* canvas = CreateGameObject("Canvas");
    auto child = [&](const char* name) {
      GameObject* go = CreateGameObject(name);
      go->transform().SetParent(&canvas->transform(), false);
      return go;
    };
    panel = child("SellPanel");
    info = child("SellInfoText")->AddComponent<Text>();
    button = child("SellButton")->AddComponent<Button>();
    success = child("SellSuccessPanel");
    sold = child("SoldCountText")->AddComponent<Text>();
    gained = child("MoneyGainedText")->AddComponent<Text>();
    // The zone is left at the origin, so the x passed to TruckAt is also the truck's distance from
    // it.
    zone = CreateGameObject("TitikJual")->AddComponent<PalmFruitSellZone>([&](PalmFruitSellZone& z) {
      z.sellPanel = panel;
      z.sellButton = button;
      z.sellInfoText = info;
      z.successPanel = success;
      z.soldCountText = sold;
      z.moneyGainedText = gained;
      z.showDebug = true;
    });
  }
  // The frame after the move lets the zone measure the new distance and update its panel before a
  // test looks at either.
  void TruckAt(float x) {
    truck.truck->transform().SetPosition({x, 0, 0});
    Step();
  }

  MoneyManager* money = nullptr;
  TruckRig truck;
  GameObject* panel = nullptr;
  GameObject* success = nullptr;
  Text* info = nullptr;
  Text* sold = nullptr;
  Text* gained = nullptr;
  Button* button = nullptr;
  PalmFruitSellZone* zone = nullptr;
};

TEST_F(PalmFruitSellZoneTest, TheSellButtonTurnsTheLoadIntoMoneyAndEmptiesTheBed) {
  // Saved before the scene is built, so that the truck comes up with 12 bunches already showing in
  // its bed.
  SaveManagerPrefs::SaveFruitCount(12);
  MakeScene();
  Step();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(success->activeSelf());
  ASSERT_EQ(truck.SlotsShown(), 12);
  // The opening balance is read, not assumed to be zero, and later checks compare against it.
  const int start = money->GetMoney();
  std::vector<std::pair<int, int>> sales;
  zone->onSellCompleted.AddListener([&](int c, int t) { sales.emplace_back(c, t); });

  TruckAt(5);
  EXPECT_TRUE(panel->activeSelf());
  // 12 bunches at 25,000 each make 300,000, and the text groups thousands with dots.
  EXPECT_EQ(info->text, "Buah: 12\nTotal: Rp 300.000");
  EXPECT_TRUE(button->interactable);

  ASSERT_TRUE(ClickObjectByName("SellButton"));
  EXPECT_EQ(money->GetMoney(), start + 300000);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 0);
  EXPECT_EQ(truck.SlotsShown(), 0);
  EXPECT_EQ(truck.collector->GetLoadedCount(), 0);
  EXPECT_EQ(truck.loader->LoadedCount(), 0);
  EXPECT_TRUE(success->activeSelf());
  EXPECT_EQ(sold->text, "-12");
  EXPECT_EQ(gained->text, "+Rp300.000");
  EXPECT_EQ(sales, (std::vector<std::pair<int, int>>{{12, 300000}}));
  EXPECT_TRUE(log().Contains("[PalmFruitSellZone] Jual 12 buah. Total Rp 300.000"));
  EXPECT_TRUE(log().Contains("[TruckBedCollector] Semua buah diturunkan (12 buah)"));
  // The emptied store refreshed the panel at once.
  EXPECT_EQ(info->text, "Buah: 0\nTotal: Rp 0");
  EXPECT_FALSE(button->interactable);
  // The click is refused because the button is no longer interactable.
  EXPECT_FALSE(ClickObjectByName("SellButton"));
  // Calling the method directly goes round the disabled button, so this shows that SellFruits
  // itself refuses an empty load: no second payment and no second event.
  zone->SellFruits();
  EXPECT_EQ(money->GetMoney(), start + 300000);
  EXPECT_EQ(sales.size(), 1u);
}

// A sale is recorded in the lifetime statistics (the bunches and the money earned) and noticed
// on the Discord channel; without either in the scene the sale goes on just the same (above).
TEST_F(PalmFruitSellZoneTest, ASaleReachesTheStatisticsAndTheNotifier) {
  SaveManagerPrefs::SaveFruitCount(3);
  auto* stats = CreateGameObject("GamePerformanceStats")->AddComponent<palmgrove::GamePerformanceStats>();
  auto* notifier = CreateGameObject("DiscordHookManager")->AddComponent<testing_support::RecordingNotifier>();
  MakeScene();
  Step();
  TruckAt(5);
  ASSERT_TRUE(ClickObjectByName("SellButton"));
  // 3 bunches at 25,000 each. The notifier below receives the same count and total in one notice.
  EXPECT_EQ(stats->totalUangDidapat, 75000);
  EXPECT_EQ(stats->totalBerhasilMenjualBuah, 3);
  EXPECT_EQ(stats->totalBuahJatuhSaatMengirim, 0);
  EXPECT_EQ(notifier->notices, std::vector<std::string>{"sale 3 75000"});
}

TEST_F(PalmFruitSellZoneTest, TheTruckCountsAsInRangeUpToExactlyTheRadius) {
  SaveManagerPrefs::SaveFruitCount(1);
  MakeScene();
  Step();
  struct Case {
    float x;
    bool inRange;
  };
  // The radius is inclusive: 8 is in and 8.01 is out. The case at -8 shows that distance counts,
  // not the sign of the offset.
  const Case cases[] = {{8, true}, {8.01f, false}, {0.5f, true}, {-8, true}, {20, false}};
  for (const Case& c : cases) {
    TruckAt(c.x);
    EXPECT_EQ(zone->IsTruckInRange(), c.inRange) << c.x;
    EXPECT_EQ(panel->activeSelf(), c.inRange) << c.x;
  }
  zone->sellRadius = 0;  // held at 0.1 m
  TruckAt(0.1f);
  EXPECT_TRUE(zone->IsTruckInRange());
  TruckAt(0.2f);
  EXPECT_FALSE(zone->IsTruckInRange());
}

TEST_F(PalmFruitSellZoneTest, OutOfRangeNothingSellsAndComingBackReadsTheStoreAgain) {
  SaveManagerPrefs::SaveFruitCount(3);
  MakeScene();
  TruckAt(4);
  EXPECT_EQ(info->text, "Buah: 3\nTotal: Rp 75.000");
  TruckAt(12);
  EXPECT_FALSE(panel->activeSelf());
  const int start = money->GetMoney();
  // With the panel hidden there is no button to press, so the direct call checks that SellFruits
  // tests the range for itself. Both the balance and the stored load must stay as they were.
  zone->SellFruits();
  EXPECT_EQ(money->GetMoney(), start);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 3);

  // Changes the store behind the zone's back. The old text stays while the truck is away, and the
  // next arrival reads 5 bunches, or 125,000.
  SaveManagerPrefs::SaveFruitCount(5);
  EXPECT_EQ(info->text, "Buah: 3\nTotal: Rp 75.000") << "away, the panel is left alone";
  TruckAt(4);
  EXPECT_EQ(info->text, "Buah: 5\nTotal: Rp 125.000");
}

TEST_F(PalmFruitSellZoneTest, AnEmptyBedCannotBeSold) {
  MakeScene();
  TruckAt(2);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(info->text, "Buah: 0\nTotal: Rp 0");
  EXPECT_FALSE(button->interactable);
  const int start = money->GetMoney();
  zone->SellFruits();
  EXPECT_EQ(money->GetMoney(), start);
  EXPECT_FALSE(success->activeSelf());
}

TEST_F(PalmFruitSellZoneTest, TheTotalIsComputedInSixtyFourBitsAndSaturates) {
  struct Case {
    std::int64_t count, price;
    std::int32_t total;
  };
  // 85,900 x 25,000 is 2,147,500,000, just over the 32-bit limit, so it saturates, while 85,899 x
  // 25,000 is 2,147,475,000 and fits. A negative count or price gives 0. The last case would
  // overflow even 64 bits if multiplied directly, so the limit has to be applied without relying
  // on that product.
  const Case cases[] = {
      {12, 25000, 300000},  {0, 25000, 0},
      {-1, 25000, 0},       {5, -1, 0},
      {85900, 25000, kMax}, {85899, 25000, 2147475000},
      {kMax, kMax, kMax},   {std::numeric_limits<std::int64_t>::max(), 2, kMax},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PalmFruitSellZone::TotalFor(c.count, c.price), c.total) << c.count << " x " << c.price;
  }

  // A load worth more than a balance can hold pays the most a balance holds.
  SaveManagerPrefs::SaveFruitCount(3);
  MakeScene();
  // Three bunches at this price come to 6,442,450,941, about three times what a balance can hold.
  zone->pricePerFruit = kMax;
  TruckAt(0);
  EXPECT_EQ(info->text, "Buah: 3\nTotal: Rp 2.147.483.647");
  std::int32_t paid = 0;
  zone->onSellCompleted.AddListener([&](int, int t) { paid = t; });
  zone->SellFruits();
  EXPECT_EQ(paid, kMax);
  // The payment is added to the opening balance, and the sum must stop at the maximum instead of
  // wrapping to a negative number.
  EXPECT_EQ(money->GetMoney(), kMax);
}

TEST_F(PalmFruitSellZoneTest, AForgedStoredLoadSellsNoMoreThanTheBedHolds) {
  // Each pair is the stored count and the count that may be sold. The bed holds 15, so 16 is the
  // first value cut down, and a negative count is treated as an empty bed.
  const std::pair<int, int> cases[] = {{1000000, 15}, {16, 15}, {-40, 0}};
  for (const auto& [stored, sells] : cases) {
    SaveManagerPrefs::SaveFruitCount(stored);
    // Each round gets a fresh run, since MakeScene builds a whole new scene and overwrites the
    // fixture's pointers.
    RestartAfterQuit();
    MakeScene();
    TruckAt(0);
    EXPECT_EQ(info->text, Format("Buah: {0}\nTotal: Rp {1:N0}", sells, sells * 25000)) << stored;
    const int before = money->GetMoney();
    // Stays at -1 when no sale event arrives, which is what the negative load must produce. This
    // local hides the fixture's text of the same name.
    int sold = -1;
    zone->onSellCompleted.AddListener([&](int c, int) { sold = c; });
    zone->SellFruits();
    EXPECT_EQ(money->GetMoney(), before + sells * 25000) << stored;
    EXPECT_EQ(sold, sells > 0 ? sells : -1) << stored;
  }
}

// Whatever instant the process dies at, the store never holds both the money and the bunches,
// which would sell again.
TEST_F(PalmFruitSellZoneTest, ACrashAtAnyPointOfASaleNeverPaysTwice) {
  // With 0 the process dies before the sale is stored. With 1 or more, the sale's single commit
  // gets through, and the higher values would expose a sale split over several commits.
  for (int commitsBeforeDeath = 0; commitsBeforeDeath < 4; ++commitsBeforeDeath) {
    SaveManagerPrefs::SaveFruitCount(12);
    MakeScene();
    TruckAt(5);
    // Read again in each round, because sales that survived earlier rounds have raised the stored
    // balance.
    const int before = money->GetMoney();
    const int commits = rt().prefs().commitCount();
    rt().prefs().DieAfterCommitsForTesting(commitsBeforeDeath);
    ASSERT_TRUE(ClickObjectByName("SellButton"));
    if (commitsBeforeDeath > 0) {
      EXPECT_EQ(rt().prefs().commitCount(), commits + 1) << "one sale, one transaction";
    }
    RestartAfterCrash();
    MakeScene();
    Step();
    const int bunches = SaveManagerPrefs::LoadFruitCount();
    // Money plus the value of the unsold bunches must not change. Either 12 bunches remain and the
    // balance is as before, or none remain and it is 300,000 higher. Money stored without the
    // emptied bed would make the sum too large.
    EXPECT_EQ(money->GetMoney() + 25000 * bunches, before + 25000 * 12) << commitsBeforeDeath;
    // The sum alone would also accept half a sale, such as 6 bunches left and 150,000 paid, so the
    // count is checked as well.
    EXPECT_TRUE(bunches == 0 || bunches == 12) << commitsBeforeDeath;
    RestartAfterQuit();
  }
}

TEST_F(PalmFruitSellZoneTest, WithoutAMoneyManagerTheSaleStillEmptiesTheBed) {
  SaveManagerPrefs::SaveFruitCount(4);
  MakeScene(false);
  TruckAt(1);
  zone->SellFruits();
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 0);
  EXPECT_EQ(truck.SlotsShown(), 0);
  // The success text still shows 4 x 25,000, although there is no balance for the amount to go to.
  EXPECT_EQ(gained->text, "+Rp100.000");
}

}  // namespace
