// The lifetime statistics: five counters kept in the encrypted store, grown only by positive
// amounts and stopping at the largest 32-bit value, and the eight-line text with the live
// figures, redrawn on a timer and whenever the truck bed's stored count changes.

#include "game/economy/game_performance_stats.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/prefs/player_prefs.h"
#include "engine/ui/text.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/economy/money_manager.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::GamePerformanceStats;
using palmgrove::MoneyManager;
using palmgrove::SaveManagerPrefs;
using palmgrove::SecurePrefs;

// Doubles as an oversized amount: added to a counter already at this value, a plain 32-bit sum
// would wrap to -2.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class GamePerformanceStatsTest : public testing_support::RuntimeTest {
 protected:
  // Makes the label first because the setup callback wires it into the statistics, and runs `tune`
  // last so that a test can override what is set here. Loading is already done when this returns,
  // without a step, so stored values must be in place before the call.
  GamePerformanceStats& MakeStats(const std::function<void(GamePerformanceStats&)>& tune = {}) {
    label = CreateGameObject("StatistikText")->AddComponent<Text>();
    stats = CreateGameObject("GamePerformanceStats")->AddComponent<GamePerformanceStats>([&](GamePerformanceStats& s) {
      s.statsText = label;
      s.showDebugLog = true;
      if (tune) tune(s);
    });
    return *stats;
  }
  // The tag has to match the component's own default for `fruitTag`, which no test sets; otherwise
  // the live bunch figure would stay at 0.
  static GameObject& Bunch() {
    GameObject* go = CreateGameObject("Buah");
    go->SetTag("buah");
    return *go;
  }

  Text* label = nullptr;
  GamePerformanceStats* stats = nullptr;
};

// Six records give six save messages, one for each call, although only five counters exist: fruits
// sold is recorded twice and ends at 3 + 2 = 5.
TEST_F(GamePerformanceStatsTest, EachRecordGrowsItsCounterAndStoresAllFive) {
  MakeStats();
  EXPECT_TRUE(log().Contains("[GamePerformanceStats] Statistik berhasil dimuat."));
  GamePerformanceStats::RecordMoneyGained(75000);
  GamePerformanceStats::RecordFruitsSold(3);
  GamePerformanceStats::RecordFruitsFellDuringDelivery(1);
  GamePerformanceStats::RecordFruitsPreventedFromRat(2);
  GamePerformanceStats::RecordFruitsStolenByRat(4);
  GamePerformanceStats::RecordFruitsSold(2);
  EXPECT_EQ(log().Count("[GamePerformanceStats] Statistik berhasil disimpan."), 6);
  // No test code flushes the store before this, so the values below survive only if each record
  // wrote its change through by itself.
  RestartAfterCrash();
  EXPECT_EQ(SecurePrefs::GetInt("stats_total_uang_didapat"), 75000);
  EXPECT_EQ(SecurePrefs::GetInt("stats_total_buah_terjual"), 5);
  EXPECT_EQ(SecurePrefs::GetInt("stats_total_buah_jatuh_kirim"), 1);
  EXPECT_EQ(SecurePrefs::GetInt("stats_total_buah_dicegah_tikus"), 2);
  EXPECT_EQ(SecurePrefs::GetInt("stats_total_buah_dicuri_tikus"), 4);
  GamePerformanceStats& again = MakeStats();
  EXPECT_EQ(again.totalUangDidapat, 75000);
  EXPECT_EQ(again.totalBerhasilMenjualBuah, 5);
  EXPECT_EQ(again.totalTikusBerhasilMalingBuah, 4);
}

TEST_F(GamePerformanceStatsTest, NothingButAPositiveAmountCountsOrIsWritten) {
  MakeStats();
  // Taken after the statistics are built, so that writes made while loading are not blamed on the
  // refused records.
  const int commits = rt().prefs().commitCount();
  GamePerformanceStats::RecordFruitsSold(0);
  GamePerformanceStats::RecordFruitsSold(-3);
  // The smallest 32-bit value has no positive counterpart, so it also catches a check that negates
  // the amount or subtracts from it.
  GamePerformanceStats::RecordMoneyGained(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(stats->totalBerhasilMenjualBuah, 0);
  EXPECT_EQ(stats->totalUangDidapat, 0);
  EXPECT_EQ(rt().prefs().commitCount(), commits);
  EXPECT_FALSE(SecurePrefs::HasKey("stats_total_buah_terjual"));
}

// Counters never wrap: they stop at 2,147,483,647 and stay there.
TEST_F(GamePerformanceStatsTest, CountersSaturateAtTheLargest32BitValue) {
  SecurePrefs::SetInt("stats_total_buah_terjual", kMax - 7);
  SecurePrefs::SetInt("stats_total_uang_didapat", -50);  // written by other means: read as 0
  MakeStats();
  EXPECT_EQ(stats->totalUangDidapat, 0);
  // Only 7 more fit below the limit, so 93 of these 100 are dropped and the counter still ends
  // exactly on the limit.
  GamePerformanceStats::RecordFruitsSold(100);
  EXPECT_EQ(stats->totalBerhasilMenjualBuah, kMax);
  GamePerformanceStats::RecordFruitsSold(kMax);
  EXPECT_EQ(stats->totalBerhasilMenjualBuah, kMax);
  // The first call reaches the limit exactly from 0; the second must leave it there.
  GamePerformanceStats::RecordMoneyGained(kMax);
  GamePerformanceStats::RecordMoneyGained(kMax);
  EXPECT_EQ(stats->totalUangDidapat, kMax);
  EXPECT_EQ(SecurePrefs::GetInt("stats_total_buah_terjual"), kMax);
  EXPECT_NE(label->text.find("- Total uang didapat: Rp 2.147.483.647\n"), std::string::npos) << label->text;
}

// The record functions are static and can be called from any scene, so a missing instance has to
// be harmless and must not create store entries.
TEST_F(GamePerformanceStatsTest, WithoutStatisticsTheRecordsDoNothing) {
  GamePerformanceStats::RecordMoneyGained(5000);
  GamePerformanceStats::RecordFruitsStolenByRat(1);
  EXPECT_EQ(GamePerformanceStats::Instance(), nullptr);
  EXPECT_FALSE(SecurePrefs::HasKey("stats_total_uang_didapat"));
  EXPECT_FALSE(SecurePrefs::HasKey("stats_total_buah_dicuri_tikus"));
}

// The eight lines with the live figures (loose bunches, palm trees, the money now) beside the
// stored counters, redrawn every half second of game time and at once when the truck bed's
// count changes.
TEST_F(GamePerformanceStatsTest, TheTextShowsTheLiveFiguresBesideTheCounters) {
  CreateGameObject("MoneyManager")->AddComponent<MoneyManager>();
  Bunch();
  MakeStats();
  Step();
  GamePerformanceStats::RecordMoneyGained(1250000);
  GamePerformanceStats::RecordFruitsSold(50);
  // Compared without a step after the last record: recording redraws the text itself and does not
  // wait for the timer. The 100.000 is the money manager's default balance, as nothing here sets
  // one.
  EXPECT_EQ(label->text,
            "- Jumlah total buah sawit : 1\n"
            "- Total pohon sawit dimiliki sekarang: 0\n"
            "- Total uang didapat: Rp 1.250.000\n"
            "- Total uang sekarang: Rp 100.000\n"
            "- Total berhasil menjual buah: 50\n"
            "- Total buah jatuh saat mengirim: 0\n"
            "- Total berhasil cegah tikus ambil buah: 0\n"
            "- Total tikus berhasil maling buah: 0");

  GameObject& second = Bunch();
  MoneyManager::Instance()->SetMoney(42000);
  // 0.4 s stays short of the half-second interval, and the further 0.15 s brings the total to 0.55
  // s, just past it.
  RunFor(0.4);
  EXPECT_NE(label->text.find("buah sawit : 1\n"), std::string::npos) << "not redrawn yet";
  RunFor(0.15);
  EXPECT_NE(label->text.find("buah sawit : 2\n"), std::string::npos) << label->text;
  EXPECT_NE(label->text.find("- Total uang sekarang: Rp 42.000\n"), std::string::npos);

  second.SetActive(false);  // only active bunches count
  // The 4 is only a trigger and never reaches the text: the figure counts tagged objects in the
  // scene, of which one is still active.
  SaveManagerPrefs::SaveFruitCount(4);
  EXPECT_NE(label->text.find("buah sawit : 1\n"), std::string::npos) << "the stored fruit count redraws at once";
}

TEST_F(GamePerformanceStatsTest, WithoutAutoRefreshOnlyChangesRedraw) {
  MakeStats([](GamePerformanceStats& s) { s.autoRefresh = false; });
  Step();
  Bunch();
  RunFor(2);
  // Two seconds would cover about four timed redraws, yet the bunch added after the last drawing
  // is still not shown.
  EXPECT_NE(label->text.find("buah sawit : 0\n"), std::string::npos);
  // A redraw rebuilds the whole text, so recording a prevented theft also brings the outdated
  // bunch figure up to date.
  GamePerformanceStats::RecordFruitsPreventedFromRat(1);
  EXPECT_NE(label->text.find("buah sawit : 1\n"), std::string::npos);
  EXPECT_NE(label->text.find("- Total berhasil cegah tikus ambil buah: 1\n"), std::string::npos);

  // An empty fruit tag counts nothing; a reset sets the five counters back to 0, stored.
  stats->fruitTag.clear();
  stats->ResetStats();
  EXPECT_NE(label->text.find("buah sawit : 0\n"), std::string::npos);
  EXPECT_EQ(stats->totalBerhasilCegahTikusAmbilBuah, 0);
  // The fallback of -1 tells a stored 0 from a deleted entry: a reset writes zeros and keeps the
  // keys.
  EXPECT_EQ(SecurePrefs::GetInt("stats_total_buah_dicegah_tikus", -1), 0);
}

TEST_F(GamePerformanceStatsTest, TheFirstStatisticsStayAndASecondCopyRemovesItsObject) {
  GamePerformanceStats& first = MakeStats();
  // Held through a `Ref`, which tests false once the object is destroyed; a raw pointer could not
  // show that.
  const Ref<GameObject> second(CreateGameObject("Kedua"));
  second->AddComponent<GamePerformanceStats>();
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(GamePerformanceStats::Instance(), &first);
  GamePerformanceStats::RecordFruitsSold(1);
  EXPECT_EQ(first.totalBerhasilMenjualBuah, 1);
  // Kept across a scene change.
  rt().RegisterScene("Lain", [] {});
  rt().LoadScene("Lain");
  Step();
  // Comparing addresses shows that the same component lived through the load, not that a new one
  // read the stored counters.
  EXPECT_EQ(GamePerformanceStats::Instance(), &first);
}

}  // namespace
