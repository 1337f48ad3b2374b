// The statistics client against the test backend through the real HTTP client: the one-slot
// queue and its 5 s spacing, unchanged values, the counts from the game or from the cache, the
// money download (an answer without a balance is no balance), and the money manager's
// reconciliation with the server at start.

#include "game/online/user_stats_sync_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/economy/money_manager.h"
#include "game/economy/time_days_system.h"
#include "game/plantation/palm_tree_growth.h"
#include "support/online_test.h"

namespace {

using namespace engine;
using palmgrove::MoneyManager;
using palmgrove::SecurePrefs;
using palmgrove::UserStatsSyncClient;

constexpr const char* kStats = "/api/users/stats";
constexpr double kFrame = 1.0 / 60.0;

// The exact body expected of an upload. Bodies are compared as text, so the order of the fields
// matters as well as their values.
std::string Upload(int money, int trees, int days) {
  return R"({"username":"Petani","money":)" + std::to_string(money) + R"(,"totalPohonSawitSekarang":)" +
         std::to_string(trees) + R"(,"totalHari":)" + std::to_string(days) + "}";
}

// The tests queue values on the client, advance the clock and compare the bodies and times the
// backend recorded. An upload also needs a tree count and a day, so most tests set up GameScene
// first; those that leave it out show where the counts come from instead, or that the upload is
// dropped.
class UserStatsSyncClientTest : public testing_support::OnlineTest {
 protected:
  UserStatsSyncClientTest() { SaveUsername("Petani"); }

  // Looked up at each call and not stored, since tests restart the game halfway.
  UserStatsSyncClient& Client() { return *UserStatsSyncClient::Instance(); }

  // The game scene: a day clock on `day` and `palms` palm trees.
  void GameScene(int day, int palms) {
    // Stored before the day clock is created, so the clock can start from it. Day 2 is saved as 2
    // * 1800 + 10 = 3610.
    palmgrove::SaveManagerPrefs::SaveDaySystem(day * 1800.0 + 10.0, day);
    CreateGameObject("TimeDaysSystem")->AddComponent<palmgrove::TimeDaysSystem>();
    for (int i = 0; i < palms; ++i) CreateGameObject("Tree")->AddComponent<palmgrove::PalmTreeGrowth>();
    Frame();
  }

  std::vector<std::string> Uploads() {
    std::vector<std::string> bodies;
    for (const auto& r : Sent("POST", kStats)) bodies.push_back(r.request.body);
    return bodies;
  }

  // One download; its answer, when it came.
  std::optional<std::pair<bool, int>> Download() {
    // Stays empty when the callback never comes, so comparing with an expected pair fails in that
    // case too. The callback writes to this local, so the answer must have arrived before the
    // function returns; Settle sees to that.
    std::optional<std::pair<bool, int>> answer;
    Client().LoadMoneyFromServer([&](bool ok, int money) { answer.emplace(ok, money); });
    Settle();
    return answer;
  }
};

TEST_F(UserStatsSyncClientTest, TheFirstUploadGoesAtOnceAndChangesWithinASecondMakeOneUploadFiveSecondsLater) {
  GameScene(2, 3);
  const double start = rt().time().realtimeSinceStartup;
  Client().QueueSyncMoney(100);
  Settle();
  EXPECT_EQ(TimesOf("POST", kStats), std::vector<double>{start}) << "nothing was sent before";
  EXPECT_EQ(Uploads(), std::vector<std::string>{Upload(100, 3, 2)});
  EXPECT_EQ(Sent("POST", kStats)[0].request.contentType, "application/json");

  // The next changes come 0.2, 0.5 and 0.9 s after the first upload. Each replaces the one
  // waiting, and a single upload goes at 5 s with the last values.
  Advance(0.2);
  Client().QueueSyncMoney(200);
  Advance(0.3);
  Client().QueueSyncMoney(300);
  Advance(0.4);
  Client().QueueSyncMoney(-400);  // raised to 0
  Advance(6);
  const std::vector<double> times = TimesOf("POST", kStats);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[1] - times[0], 5, kFrame + 1e-6);
  EXPECT_EQ(Uploads().back(), Upload(0, 3, 2)) << "the last values won";
  // Checked first because the next line dereferences the result.
  ASSERT_TRUE(backend().Stats("Petani"));
  EXPECT_EQ(backend().Stats("Petani")->money, 0);
  EXPECT_FALSE(Client().hasQueuedSync());
}

TEST_F(UserStatsSyncClientTest, AServerThatKeepsFailingGetsOneAttemptEveryFiveSecondsWithTheNewestValues) {
  GameScene(1, 1);
  Client().showDebug = true;
  backend().FailNext(7, 500, kStats);
  Client().QueueSyncMoney(100);
  Advance(12);
  Client().QueueSyncMoney(150);
  // Attempts fall at 0, 5 and 10 s with 100. The change to 150 at 12 s does not bring the next one
  // forward: it goes at 15 s, and so on to 30 s, seven within the 31 s.
  Advance(19);
  const std::vector<double> times = TimesOf("POST", kStats);
  ASSERT_EQ(times.size(), 7u);  // 0, 5 ... 30 s
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 5, kFrame + 1e-6);
  EXPECT_EQ(Uploads()[2], Upload(100, 1, 1));
  EXPECT_EQ(Uploads()[3], Upload(150, 1, 1));
  EXPECT_TRUE(log().Contains("[UserStatsSyncClient] Gagal kirim stats: HTTP/1.1 500 Internal Server Error"));

  RestartAfterCrash();
  GameScene(1, 1);
  Client().showDebug = true;
  // Two answers with status 200 that still count as refusals, so the values stay queued. Attempts
  // go at 0, 5 and 10 s, and the third reaches the backend's normal handling.
  backend().AnswerNext(kStats, 200, R"({"ok":false,"error":"SLOW_DOWN"})");
  backend().AnswerHtmlNext(1, 200, kStats);
  Client().QueueSyncMoney(100);
  Advance(11);
  EXPECT_TRUE(log().Contains("[UserStatsSyncClient] Server menolak stats: SLOW_DOWN"));
  EXPECT_TRUE(log().Contains("[UserStatsSyncClient] Server menolak stats: response invalid"));
  ASSERT_TRUE(backend().Stats("Petani"));
  EXPECT_EQ(backend().Stats("Petani")->money, 100) << "the third attempt was taken";
}

TEST_F(UserStatsSyncClientTest, ValuesEqualToTheLastAcceptedOnesAreNotSentAgain) {
  GameScene(2, 2);
  Client().QueueSyncMoney(5000);
  Settle();
  // Changes the balance on the server behind the client's back. The download must update what the
  // client takes as accepted, or the 300000 queued next would be sent. Trees and days match the
  // scene, so only the money can differ.
  backend().SetStoredStats("Petani", {300000, 2, 2});
  EXPECT_EQ(Download(), std::make_pair(true, 300000));
  Client().QueueSyncMoney(300000);  // what the server holds already
  Advance(10);
  EXPECT_EQ(Uploads().size(), 1u);
  // One unit more is a change again, and the 5 s spacing has long passed.
  Client().QueueSyncMoney(300001);
  Advance(6);
  EXPECT_EQ(Uploads().size(), 2u);
}

TEST_F(UserStatsSyncClientTest, OutsideTheGameSceneTheCountsComeFromTheCacheNeverAsZeros) {
  GameScene(3, 2);
  Client().QueueSyncMoney(100);
  Settle();
  // An accepted upload leaves its counts in the cache. The default of -1 tells a missing entry
  // from a stored 0.
  EXPECT_EQ(SecurePrefs::GetInt(UserStatsSyncClient::CachedPalmTreeCountKey, -1), 2);
  EXPECT_EQ(SecurePrefs::GetInt(UserStatsSyncClient::CachedTotalHariKey, -1), 3);

  // A scene without trees and without a day clock, and no stored day.
  RestartAfterCrash();
  // Clears the stored day 3, which would otherwise stand in for the clock and hide whether the
  // cache was used.
  palmgrove::SaveManagerPrefs::SaveDaySystem(0, 0);
  Client().QueueSyncMoney(200);
  Settle();
  EXPECT_EQ(Uploads().back(), Upload(200, 2, 3));

  // The game scene with no trees left: 0 is true there, sent and cached.
  RestartAfterCrash();
  GameScene(3, 0);
  Client().QueueSyncMoney(300);
  Settle();
  EXPECT_EQ(Uploads().back(), Upload(300, 0, 3));
  EXPECT_EQ(SecurePrefs::GetInt(UserStatsSyncClient::CachedPalmTreeCountKey, -1), 0);

  // A stored day stands in for the day clock.
  RestartAfterCrash();
  palmgrove::SaveManagerPrefs::SaveDaySystem(9000, 5);
  Client().QueueSyncMoney(400);
  Advance(5.1);
  // The two counts are found separately: the 0 trees come from the cache, while the stored day 5
  // goes before the cached 3.
  EXPECT_EQ(Uploads().back(), Upload(400, 0, 5));
}

// No GameScene and no earlier upload, so there is nothing to take the counts from. Both ways of
// queuing must give up instead of sending zeros.
TEST_F(UserStatsSyncClientTest, WithNeitherGameNorCacheTheUploadIsDroppedAndSaidSo) {
  Client().showDebug = true;
  Client().QueueSyncMoney(100);
  Advance(6);
  EXPECT_TRUE(Uploads().empty());
  EXPECT_TRUE(log().Contains("[UserStatsSyncClient] QueueSyncMoney dibatalkan: statistik gameplay belum siap."));
  Client().QueueSyncCurrentStats();
  EXPECT_TRUE(log().Contains("[UserStatsSyncClient] QueueSyncCurrentStats dibatalkan: statistik gameplay belum siap."));
}

TEST_F(UserStatsSyncClientTest, WithoutAUsernameNothingIsSentOrKeptForLater) {
  // Takes away the name the fixture's constructor saved.
  PlayerPrefs::DeleteKey("username");
  GameScene(1, 1);
  Client().showDebug = true;
  Client().QueueSyncMoney(100);
  EXPECT_TRUE(log().Contains("[UserStatsSyncClient] Sync dibatalkan: username belum tersedia."));
  EXPECT_EQ(Download(), std::make_pair(false, 0));
  SaveUsername("Petani");
  Advance(10);
  // No request of any kind: the download was refused without asking the server either.
  EXPECT_TRUE(backend().Requests().empty()) << "the dropped values wait for no registration";
}

// The flag tells a balance of 0 from no balance at all. A player the server does not know gives
// {true, 0} and a negative balance is raised to 0, but missing, null or text money gives {false,
// 0}, so the caller can keep its own value.
TEST_F(UserStatsSyncClientTest, OnlyAPositiveAnswerWithABalanceIsAMoneyDownload) {
  const struct {
    const char* what;
    std::function<void(test_backend::TestBackend&)> arrange;
    std::pair<bool, int> answer;
  } cases[] = {
      {"a player the server does not know", [](auto&) {}, {true, 0}},
      {"a balance", [](auto& b) { b.SetStoredStats("Petani", {300000, 0, 0}); }, {true, 300000}},
      {"a negative balance", [](auto& b) { b.AnswerNext(kStats, 200, R"({"ok":true,"data":{"money":-5}})"); }, {true, 0}},
      {"data without money", [](auto& b) { b.AnswerNext(kStats, 200, R"({"ok":true,"data":{}})"); }, {false, 0}},
      {"money that is null", [](auto& b) { b.AnswerNext(kStats, 200, R"({"ok":true,"data":{"money":null}})"); }, {false, 0}},
      {"money as text", [](auto& b) { b.AnswerNext(kStats, 200, R"({"ok":true,"data":{"money":"7"}})"); }, {false, 0}},
      {"no data", [](auto& b) { b.AnswerNext(kStats, 200, R"({"ok":true})"); }, {false, 0}},
      {"ok false", [](auto& b) { b.AnswerNext(kStats, 200, R"({"ok":false,"data":{"money":5}})"); }, {false, 0}},
      {"an HTML page", [](auto& b) { b.AnswerHtmlNext(1, 200, kStats); }, {false, 0}},
      {"a failed request", [](auto& b) { b.FailNext(1, 500, kStats); }, {false, 0}},
  };
  // The unknown player has to come first, before the next case stores a balance under the same
  // name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RestartAfterCrash();
    c.arrange(backend());
    EXPECT_EQ(Download(), c.answer);
  }
}

TEST_F(UserStatsSyncClientTest, ASecondDownloadWhileOneRunsIsRefusedAtOnceAndTheFirstStillAnswers) {
  backend().SetStoredStats("Petani", {42000, 0, 0});
  // Keeps the first download running while the second is requested.
  backend().SetDelay(std::chrono::milliseconds(200));
  std::vector<std::pair<bool, int>> answers;
  Client().LoadMoneyFromServer([&](bool ok, int money) { answers.emplace_back(ok, money); });
  Client().LoadMoneyFromServer([&](bool ok, int money) { answers.emplace_back(ok, money); });
  // The refusal arrives inside the call itself, before Settle, and so stands ahead of the first
  // download's answer.
  EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{false, 0}}));
  Settle();
  EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{false, 0}, {true, 42000}}));
  EXPECT_EQ(backend().CountOf("GET", kStats), 1);
}

// The money manager asks on its first frame, and the answer decides as the local state says.
class MoneyFromTheServerTest : public UserStatsSyncClientTest {
 protected:
  // The frame starts the manager and its download. Tests read the balance straight after this
  // returns, so a local balance has to be stored before the call.
  MoneyManager& StartMoney() {
    auto* money = CreateGameObject("MoneyManager")->AddComponent<MoneyManager>();
    Frame();
    return *money;
  }
};

TEST_F(MoneyFromTheServerTest, AReturningPlayersMoneyIsRestoredFromTheServer) {
  SecurePrefs::SetInt(MoneyManager::SAVE_KEY, 50000);
  backend().SetStoredStats("Petani", {300000, 0, 0});
  MoneyManager& money = StartMoney();
  EXPECT_EQ(money.GetMoney(), 300000);
  EXPECT_EQ(SecurePrefs::GetInt(MoneyManager::SAVE_KEY), 300000);
  // Longer than the 5 s spacing, so an upload waiting in the queue would have gone out by now.
  Advance(6);
  EXPECT_EQ(backend().CountOf("POST", kStats), 0) << "adopting the server's money uploads nothing";
}

// Without a balance in the answer the local money stands; read as 0 it would have been wiped.
TEST_F(MoneyFromTheServerTest, AnAnswerWithoutMoneyLeavesTheLocalBalance) {
  SecurePrefs::SetInt(MoneyManager::SAVE_KEY, 50000);
  // Written out now, because the restart below is a crash and the value is read again after it.
  SecurePrefs::Save();
  // The data holds a `cash` field but no `money`, so the answer has no balance although `ok` is
  // true.
  backend().AnswerNext(kStats, 200, R"({"ok":true,"data":{"cash":0}})");
  MoneyManager& money = StartMoney();
  EXPECT_EQ(money.GetMoney(), 50000);
  RestartAfterCrash();
  EXPECT_EQ(SecurePrefs::GetInt(MoneyManager::SAVE_KEY), 50000);
}

TEST_F(MoneyFromTheServerTest, AFreshGameTheServerDoesNotKnowKeepsItsStartingMoneyAndUploadsIt) {
  // Gives the upload its counts, here true zeros; without a scene or a cache it would be dropped.
  GameScene(0, 0);
  MoneyManager& money = StartMoney();
  // The server answers an unknown player with a balance of 0, which must not replace the starting
  // money.
  EXPECT_EQ(money.GetMoney(), 100000);
  Settle();
  ASSERT_TRUE(backend().Stats("Petani"));
  EXPECT_EQ(backend().Stats("Petani")->money, 100000);
}

}  // namespace
