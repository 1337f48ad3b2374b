/*
 * Checks the player's balance from the first frame to the removal of its manager: how it is loaded
 * or started fresh, changed, stored, shown and announced. The fixture puts a manager and one label
 * in the scene, records each announced balance and runs the first frame, in which the stored money
 * is read. Tests then change the money directly or hand in a server answer, and compare memory,
 * label, log and stored value. Many restart as after a crash, because only flushed values survive
 * that. The server tests rest on one order: a callback belongs to the moment it was requested, and
 * a later local change makes its answer void.
 */
#include "game/economy/money_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "engine/ui/text.h"
#include "game/core/secure_prefs.h"
#include "game/economy/game_performance_stats.h"
#include "game/missions/mission_manager.h"
#include "support/recording_services.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::MissionData;
using palmgrove::MissionManager;
using palmgrove::MissionType;
using palmgrove::MoneyManager;
using palmgrove::SecurePrefs;

namespace {

// The largest balance, 2,147,483,647. Amounts are passed in 64 bits, so the tests can go past this
// limit without overflowing on their own side.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Both `label` and `changes` serve the manager made last. A second Start in one test replaces the
// label but keeps the recorded changes, so clear `changes` before counting anew.
class MoneyManagerTest : public testing_support::RuntimeTest {
 protected:
  // A manager with a balance label, through its first frame.
  MoneyManager* Start(const std::function<void(MoneyManager&)>& init = {}) {
    label = CreateGameObject("UangText")->AddComponent<Text>();
    // The test's own `init` runs last, so it can override the settings made here. It works while
    // the component is being added, before the first frame reads them.
    MoneyManager* money = CreateGameObject("MoneyManager")->AddComponent<MoneyManager>([&](MoneyManager& m) {
      m.showDebug = true;
      m.daftarUangText.emplace_back(label);
      if (init) init(m);
    });
    // The listener is added before the Step, so the balance announced in the first frame is
    // recorded as well. Tests that count only their own changes clear the list after Start.
    money->OnMoneyChanged.Add([this](int balance) { changes.push_back(balance); });
    Step();
    return money;
  }
  // Changes one character of the stored text behind SecurePrefs' back. An 'A' becomes 'B' and
  // anything else becomes 'A', so the text is sure to differ from what was written. The entry is
  // reached through the name SecurePrefs keeps it under, and the text must have at least three
  // characters.
  static void Tamper(const char* key) {
    const std::string name = SecurePrefs::ObfuscateKey(key);
    std::string cipher = PlayerPrefs::GetString(name);
    cipher[2] = cipher[2] == 'A' ? 'B' : 'A';
    PlayerPrefs::SetString(name, cipher);
    PlayerPrefs::Save();
  }

  Text* label = nullptr;
  std::vector<int> changes;
};

TEST_F(MoneyManagerTest, AFreshGameStartsWithTheStartingMoneyStoredAtOnce) {
  MoneyManager* money = Start();
  EXPECT_EQ(money->GetMoney(), 100000);
  EXPECT_EQ(label->text, "Rp 100.000");
  // Exactly one announcement: setting the starting money must not be followed by a second one for
  // the same balance.
  EXPECT_EQ(changes, std::vector<int>{100000});
  EXPECT_TRUE(log().Contains("[MoneyManager] Fresh start terdeteksi. Set uang awal: Rp 100.000"));
  RestartAfterCrash();  // it was flushed, not just written
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", -1), 100000);
}

TEST_F(MoneyManagerTest, AReturningPlayerLoadsTheStoredBalanceRaisedToZero) {
  SecurePrefs::SetInt("uang_pemain", 42500);
  EXPECT_EQ(Start()->GetMoney(), 42500);
  EXPECT_EQ(label->text, "Rp 42.500");
  EXPECT_FALSE(log().ContainsPart("Fresh start"));
  RestartAfterCrash();
  // A negative stored balance is raised to 0 on loading. The restart before it removes the first
  // manager, so this Start reads the new value.
  SecurePrefs::SetInt("uang_pemain", -300);
  EXPECT_EQ(Start()->GetMoney(), 0);
}

// With loading switched off, the stored 777 is ignored and overwritten. The starting money of -20
// is raised to 0 first, so 0 is both held and stored.
TEST_F(MoneyManagerTest, WithoutAutoLoadTheStartingMoneyReplacesTheStoredOne) {
  SecurePrefs::SetInt("uang_pemain", 777);
  MoneyManager* money = Start([](MoneyManager& m) {
    m.autoLoadSaatStart = false;
    m.uangAwal = -20;
  });
  EXPECT_EQ(money->GetMoney(), 0);
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", -1), 0);
}

TEST_F(MoneyManagerTest, RefusedCreditsAndDebitsChangeNothing) {
  MoneyManager* money = Start();
  // Start itself announces and logs, so both records are emptied to show that the refusals leave
  // no trace.
  changes.clear();
  log().Clear();
  EXPECT_FALSE(money->AddMoney(0));
  EXPECT_FALSE(money->AddMoney(-5));
  EXPECT_FALSE(money->SpendMoney(0));
  EXPECT_FALSE(money->SpendMoney(-5));
  // One more than the balance of 100000, the smallest amount that must fail; spending exactly
  // 100000 succeeds below and leaves 0.
  EXPECT_FALSE(money->SpendMoney(100001));
  EXPECT_FALSE(money->RefundMoney(0));
  EXPECT_EQ(money->GetMoney(), 100000);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(log().entries().empty());

  // A negative price is refused although the balance is larger, whereas a price of 0 is affordable
  // even with an empty purse.
  EXPECT_FALSE(money->HasEnoughMoney(-1));
  EXPECT_TRUE(money->HasEnoughMoney(100000));
  EXPECT_FALSE(money->HasEnoughMoney(100001));
  EXPECT_TRUE(money->SpendMoney(100000));
  EXPECT_EQ(money->GetMoney(), 0);
  EXPECT_TRUE(money->HasEnoughMoney(0));
  EXPECT_TRUE(log().Contains("[MoneyManager] -Rp 100.000. Sisa: Rp 0"));
  EXPECT_EQ(label->text, "Rp 0");
  EXPECT_EQ(changes, std::vector<int>{0});
}

TEST_F(MoneyManagerTest, EveryChangeIsStoredShownAndAnnounced) {
  MoneyManager* money = Start();
  changes.clear();
  EXPECT_TRUE(money->AddMoney(25000));
  EXPECT_TRUE(log().Contains("[MoneyManager] +Rp 25.000. Total: Rp 125.000"));
  money->SetMoney(-9);
  money->TambahUang500000();
  money->KurangUang100000();
  // The balances in turn: 100000 + 25000 = 125000, then -9 raised to 0, then +500000, then -100000
  // leaving 400000.
  EXPECT_EQ(changes, (std::vector<int>{125000, 0, 500000, 400000}));
  EXPECT_EQ(label->text, "Rp 400.000");
  RestartAfterCrash();
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 400000);
}

TEST_F(MoneyManagerTest, ChangesAreOnlyStoredWithAutoSaveUntilSaveMoney) {
  MoneyManager* money = Start([](MoneyManager& m) { m.autoSaveSaatBerubah = false; });
  money->AddMoney(1);
  // The starting money is stored at the first frame even with autosave off; only the later change
  // waits for SaveMoney.
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 100000);
  money->SaveMoney();
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 100001);
}

TEST_F(MoneyManagerTest, CreditsSaturateAtTheLargestBalanceAndHugeSumsAreNeverAffordable) {
  MoneyManager* money = Start();
  money->SetMoney(kMax - 10);
  EXPECT_TRUE(money->AddMoney(25000));
  EXPECT_EQ(money->GetMoney(), kMax);
  // The log names what was really credited. From 10 below the limit, a credit of 25000 adds 10,
  // and the call still counts as a success.
  EXPECT_TRUE(log().Contains("[MoneyManager] +Rp 10. Total: Rp 2.147.483.647"));
  // Already at the limit, the largest 64-bit amount must still be handled: adding it to the
  // balance before comparing with the limit would overflow.
  EXPECT_TRUE(money->AddMoney(std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(money->GetMoney(), kMax);
  // A price total beyond 32 bits is simply more than anyone has.
  const std::int64_t total = std::int64_t{99} * kMax;
  EXPECT_FALSE(money->HasEnoughMoney(total));
  EXPECT_FALSE(money->SpendMoney(total));
  EXPECT_EQ(money->GetMoney(), kMax);
  // Five times the limit, cut to 32 bits, would give 2,147,483,643, four below the limit. Finding
  // exactly the limit proves that the value was capped and not truncated.
  money->SetMoney(std::int64_t{5} * kMax);
  EXPECT_EQ(money->GetMoney(), kMax);
}

TEST_F(MoneyManagerTest, ARefundIsCreditedButLoggedApartFromMoneyGained) {
  MoneyManager* money = Start();
  money->SpendMoney(15000);
  EXPECT_TRUE(money->RefundMoney(15000));
  EXPECT_EQ(money->GetMoney(), 100000);
  EXPECT_TRUE(log().Contains("[MoneyManager] Uang dikembalikan +Rp 15.000. Total: Rp 100.000"));
  // Money gained is logged with "+Rp" straight after the tag, while a refund puts its own words
  // between. Searching for the short form therefore finds gains only.
  EXPECT_FALSE(log().ContainsPart("[MoneyManager] +Rp"));
}

// One server answer and its outcome. `expected` is checked in memory, on the label and in the
// store after a restart, and `line` must appear in the log word for word.
struct ServerCase {
  const char* name;
  std::int32_t stored;  // -1: nothing stored (a fresh game)
  bool success;
  int serverMoney;
  std::int32_t expected;
  const char* line;
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

class MoneyServerAnswerTest : public MoneyManagerTest, public testing::WithParamInterface<ServerCase> {};

TEST_P(MoneyServerAnswerTest, TheAnswerDecidesAsTheLocalStateSays) {
  const ServerCase& c = GetParam();
  // Nothing is written for -1, since the absence of a stored entry is what makes the manager treat
  // the game as fresh.
  if (c.stored >= 0) {
    SecurePrefs::SetInt("uang_pemain", c.stored);
    SecurePrefs::Save();
  }
  MoneyManager* money = Start();
  // The callback is requested and answered at once, so no local change can come between and the
  // stored state alone decides.
  money->ServerMoneyCallback()(c.success, c.serverMoney);
  EXPECT_EQ(money->GetMoney(), c.expected);
  EXPECT_EQ(label->text, engine::Format("Rp {0:N0}", c.expected));
  EXPECT_TRUE(log().Contains(c.line)) << c.line;
  RestartAfterCrash();
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", -1), c.expected);
}

constexpr const char* kAdopted0 = "[MoneyManager] Money berhasil dimuat dari server: Rp 0";
constexpr const char* kFresh =
    "[MoneyManager] Fresh start: server mengembalikan 0, pertahankan uang awal lokal dan sync ke server.";
constexpr const char* kFailed = "[MoneyManager] Load money dari server gagal, tetap pakai data lokal.";

// A fresh game keeps its 100000 unless the server has more than 0. A returning player takes the
// server's figure even when it is 0, with -1 raised to 0. A failed request changes nothing,
// whatever number comes with it, which is why one failing row carries 300000.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyServerAnswerTest,
                         testing::Values(ServerCase{"FreshGameServerZero", -1, true, 0, 100000, kFresh},
                                         ServerCase{"FreshGameServerNegative", -1, true, -50, 100000, kFresh},
                                         ServerCase{"FreshGameServerHasMoney", -1, true, 300000, 300000,
                                                    "[MoneyManager] Money berhasil dimuat dari server: Rp 300.000"},
                                         ServerCase{"ReturningPlayerServerZero", 80000, true, 0, 0, kAdopted0},
                                         ServerCase{"ReturningPlayerServerNegative", 80000, true, -1, 0, kAdopted0},
                                         ServerCase{"FreshGameFailure", -1, false, 300000, 100000, kFailed},
                                         ServerCase{"ReturningPlayerFailure", 80000, false, 0, 80000, kFailed}),
                         [](const testing::TestParamInfo<ServerCase>& param) { return std::string(param.param.name); });

TEST_F(MoneyManagerTest, TheServerAnswerNeverUndoesMoneyEarnedOrSpentWhileWaiting) {
  MoneyManager* money = Start();
  // The callback marks the moment of the request. The sale after it makes the balance 125000, and
  // the answer of 300000 is dropped.
  auto earned = money->ServerMoneyCallback();
  money->AddMoney(25000);  // a sale while the request is on its way
  earned(true, 300000);
  EXPECT_EQ(money->GetMoney(), 125000);
  EXPECT_TRUE(log().Contains("[MoneyManager] Saldo berubah sejak permintaan ke server, jawaban server diabaikan."));

  // Spending back to the very same balance is still a change the answer must not undo.
  auto spent = money->ServerMoneyCallback();
  money->SpendMoney(25000);
  // The balance goes 125000, 100000, 125000. Comparing amounts would find no difference and let
  // the server's 0 through, so the changes themselves have to be noticed.
  money->AddMoney(25000);
  spent(true, 0);
  EXPECT_EQ(money->GetMoney(), 125000);

  // A request made after the change is adopted.
  money->ServerMoneyCallback()(true, 7000);
  EXPECT_EQ(money->GetMoney(), 7000);
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 7000);
}

// With the backend's statistics client in the scene: the first frame asks it for the stored
// money, its answer reconciles, and every change of the balance after that queues an upload.
TEST_F(MoneyManagerTest, TheStatisticsClientIsAskedAtStartAndToldOfEveryChange) {
  // The client is created before the manager so that it is already in the scene when the manager's
  // first frame looks for it.
  auto* client = CreateGameObject("UserStatsSyncClient")->AddComponent<testing_support::RecordingStatsClient>();
  MoneyManager* money = Start();
  ASSERT_EQ(client->downloads.size(), 1u);
  EXPECT_TRUE(client->queued.empty());  // a fresh start stores its money without an upload
  client->downloads[0](true, 0);        // the server does not know this game yet
  // The server's 0 meets a fresh game, so the local starting money wins and is uploaded.
  EXPECT_EQ(client->queued, std::vector<std::int32_t>{100000});
  money->AddMoney(5000);
  money->SpendMoney(20000);
  money->RefundMoney(1000);
  money->SetMoney(-3);
  // After the first upload: +5000 gives 105000, -20000 gives 85000, +1000 gives 86000, and -3 is
  // stored as 0.
  EXPECT_EQ(client->queued, (std::vector<std::int32_t>{100000, 105000, 85000, 86000, 0}));
  money->LoadMoneyFromServer();
  ASSERT_EQ(client->downloads.size(), 2u);
  // A balance that came from the server is not sent back to it, so the queue stays at five
  // entries.
  client->downloads[1](true, 300000);  // adopted without an upload
  EXPECT_EQ(money->GetMoney(), 300000);
  EXPECT_EQ(client->queued.size(), 5u);
}

TEST_F(MoneyManagerTest, OnlyMoneyEarnedCountsInTheLifetimeStatistics) {
  auto* stats = CreateGameObject("GamePerformanceStats")->AddComponent<palmgrove::GamePerformanceStats>();
  MoneyManager* money = Start();
  money->AddMoney(5000);
  money->RefundMoney(1000);
  money->SpendMoney(2000);
  money->AddMoney(0);
  money->SetMoney(kMax - 10);
  money->AddMoney(500);  // only what fits
  // The first credit's 5000 and the 10 that fit below the limit. The refund, the spending, the
  // refused 0 and the directly set balance add nothing.
  EXPECT_EQ(stats->totalUangDidapat, 5010);
  EXPECT_EQ(SecurePrefs::GetInt("stats_total_uang_didapat"), 5010);
}

TEST_F(MoneyManagerTest, AnAnswerForAManagerThatIsGoneIsDropped) {
  MoneyManager* money = Start();
  auto callback = money->ServerMoneyCallback();
  Destroy(&money->gameObject());
  Step();
  // The callback outlives the manager it was made by. It has to notice that and do nothing,
  // leaving the stored 100000 as it was.
  callback(true, 300000);
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 100000);
}

TEST_F(MoneyManagerTest, TamperedMoneyCountsAsAFreshStartOverwritingTheEntries) {
  SecurePrefs::SetInt("uang_pemain", 9999999);
  PlayerPrefs::Save();
  Tamper("uang_pemain");
  MoneyManager* money = Start();
  EXPECT_EQ(money->GetMoney(), 100000);
  EXPECT_TRUE(log().ContainsPart("MANIPULASI TERDETEKSI pada key 'uang_pemain'"));
  EXPECT_TRUE(log().Contains("[MoneyManager] Fresh start terdeteksi. Set uang awal: Rp 100.000"));
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", -1), 100000);  // stored over the tampered entries
  // The altered entry was treated as no entry at all, so the game is fresh for the server's answer
  // too: a 0 keeps the starting money instead of being adopted.
  money->ServerMoneyCallback()(true, 0);
  EXPECT_EQ(money->GetMoney(), 100000);
  EXPECT_TRUE(log().Contains(kFresh));
}

TEST_F(MoneyManagerTest, LabelsAreListedOnceAndDroppedWhenDestroyed) {
  MoneyManager* money = Start([](MoneyManager& m) { m.formatUang = "Uang: Rp {0:N0}"; });
  auto* extra = CreateGameObject("PanelUang")->AddComponent<Text>();
  money->RegisterMoneyText(extra);
  money->RegisterMoneyText(extra);
  money->RegisterMoneyText(nullptr);
  EXPECT_EQ(extra->text, "Uang: Rp 100.000");
  // The fixture's label and `extra`; the repeated registration and the null one add nothing.
  // Registering also writes the current balance at once, without waiting for a change.
  EXPECT_EQ(money->daftarUangText.size(), 2u);
  Destroy(&label->gameObject());
  Step();
  // The destroyed label is still listed until a change of money walks the list, which drops it and
  // leaves `extra` alone.
  money->AddMoney(5);
  EXPECT_EQ(money->daftarUangText.size(), 1u);
  EXPECT_EQ(extra->text, "Uang: Rp 100.005");
  money->UnregisterMoneyText(extra);
  money->AddMoney(5);
  // The balance is now 100010, but an unregistered label keeps its last text.
  EXPECT_EQ(extra->text, "Uang: Rp 100.005");
}

TEST_F(MoneyManagerTest, ASecondManagerWarnsAndRemovesItselfAndTheSceneIsSearchedWhenNoneIsRegistered) {
  MoneyManager* first = Start();
  // The Ref turns false once its object is destroyed, so the check below can show that the whole
  // object went and not just the component.
  Ref<GameObject> second(CreateGameObject("MoneyManager2"));
  second->AddComponent<MoneyManager>();
  Step();
  EXPECT_FALSE(second);
  EXPECT_TRUE(
      log().Has(LogLevel::Warning, "[MoneyManager] Duplicate instance ditemukan. Object ini akan dihancurkan."));
  EXPECT_EQ(MoneyManager::Instance(), first);
  Destroy(&first->gameObject());
  Step();
  EXPECT_EQ(MoneyManager::Instance(), nullptr);
  // A manager that was never registered is still found by the search.
  GameObject* later = CreateGameObject("Later");
  {
    BuildScope build;
    later->AddComponent<MoneyManager>();
    // Checked while the scope is still open: the component has not registered itself yet, so
    // Instance can only find it by searching the scene.
    EXPECT_EQ(MoneyManager::Instance(), later->GetComponent<MoneyManager>());
  }
}

TEST_F(MoneyManagerTest, ARemovedDuplicateNeverStartsSoTheStoredBalanceStays) {
  MoneyManager* first = Start();
  first->SpendMoney(60000);
  // Left to start, this copy would store its own starting money over the balance.
  Ref<GameObject> second(CreateGameObject("MoneyManager2"));
  second->AddComponent<MoneyManager>([](MoneyManager& m) {
    m.uangAwal = 5;
    m.autoLoadSaatStart = false;
  });
  // Several frames give the copy time to do its damage if it were still alive: a start would leave
  // 5 in the store instead of 100000 - 60000 = 40000.
  StepFrames(3);
  EXPECT_FALSE(second);
  EXPECT_EQ(first->GetMoney(), 40000);
  EXPECT_EQ(label->text, "Rp 40.000");
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", -1), 40000);
}

TEST_F(MoneyManagerTest, MoneyMissionsFollowTheBalanceOnEveryCredit) {
  auto mission = std::make_shared<MissionData>();
  mission->missionId = "mission_kaya";
  mission->tipeMisi = MissionType::KumpulkanUang;
  mission->targetProgress = 150000;
  auto* missions = CreateGameObject("MissionManager")->AddComponent<MissionManager>([&](MissionManager& m) {
    m.daftarMisi = {mission};
  });
  MoneyManager* money = Start();
  money->AddMoney(20000);
  EXPECT_EQ(missions->GetProgressData("mission_kaya").currentProgress, 120000);
  money->SpendMoney(100000);
  EXPECT_EQ(missions->GetProgressData("mission_kaya").currentProgress, 120000);  // spending touches no mission
  money->RefundMoney(1000);
  // A credit sets the progress to the balance of the moment and does not add to it. After
  // spending, the balance is 20000, so the refund moves the progress down from 120000 to 21000.
  EXPECT_EQ(missions->GetProgressData("mission_kaya").currentProgress, 21000);
  money->AddMoney(500000);
  // The balance is 521000 by now; the progress stops at the mission's target.
  EXPECT_EQ(missions->GetProgressData("mission_kaya").currentProgress, 150000);
}

}  // namespace
