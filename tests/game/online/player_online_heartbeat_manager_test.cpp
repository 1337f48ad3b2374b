// Presence against the test backend through the real HTTP client: the heartbeat's pauses, the
// three failures that quit the game, the offline notice at exit, and the players-online label.

#include "game/online/player_online_heartbeat_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/text.h"
#include "game/online/online_player_count_text.h"
#include "game/online/username_register_client.h"
#include "support/online_test.h"

namespace {

using namespace engine;
using palmgrove::OnlinePlayerCountText;
using palmgrove::PlayerOnlineHeartbeatManager;

constexpr const char* kHeartbeat = "/api/users/heartbeat";
constexpr const char* kOffline = "/api/users/offline";
constexpr const char* kCount = "/api/users/online-count";
// One frame at 60 per second. Timed work starts on a frame, so a measured pause may run over by up
// to this much, and the checks below allow for it.
constexpr double kFrame = 1.0 / 60.0;

// Build creates the manager, time is advanced, and the tests then read the requests the backend
// recorded, with their times. A test that restarts the game calls Build again, which points
// `manager` at the new object, while the recorded requests run on across the restart.
class HeartbeatTest : public testing_support::OnlineTest {
 protected:
  // `configure` may be left out. It is then an empty std::function, and calling that would throw,
  // hence the check before the call.
  PlayerOnlineHeartbeatManager& Build(const std::function<void(PlayerOnlineHeartbeatManager&)>& configure = {}) {
    manager = CreateGameObject("PlayerOnlineHeartbeatManager")
                  ->AddComponent<PlayerOnlineHeartbeatManager>([&](PlayerOnlineHeartbeatManager& m) {
                    if (configure) configure(m);
                  });
    manager->OnConnectionLost.AddListener([this] { ++connectionLost; });
    return *manager;
  }

  // Call Build first: the label is wired to whatever `manager` points at.
  Text* BuildLabel() {
    GameObject* go = CreateGameObject("OnlineCountText");
    Text* label = go->AddComponent<Text>();
    go->AddComponent<OnlinePlayerCountText>([&](OnlinePlayerCountText& t) {
      t.heartbeatManager = manager;
      t.targetText = label;
    });
    return label;
  }

  // The pauses between successive times: 0, 3, 6 gives 3, 3. Fewer than two times give an empty
  // list, so a caller that loops over the result must check the number of requests too, or the
  // loop passes without testing anything.
  static std::vector<double> Gaps(const std::vector<double>& times) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
  }

  PlayerOnlineHeartbeatManager* manager = nullptr;
  int connectionLost = 0;
};

TEST_F(HeartbeatTest, ALaunchWithASavedNameSendsTwoHeartbeatsEachFollowedByACount) {
  SaveUsername("Petani");
  // With the automatic refresh off, the counts seen below can only follow from the heartbeats.
  Build([](PlayerOnlineHeartbeatManager& m) { m.autoRefreshOnlineCount = false; });
  // The register client brings the second heartbeat; the manager's loop alone sends one at launch.
  // Both go out on the first frame.
  CreateGameObject("UsernameRegisterClient")->AddComponent<palmgrove::UsernameRegisterClient>();
  Frame();
  EXPECT_EQ(TimesOf("POST", kHeartbeat), std::vector<double>(2, kFrame));
  EXPECT_EQ(TimesOf("GET", kCount), std::vector<double>(2, kFrame)) << "one count after each heartbeat";
  EXPECT_EQ(Sent("POST", kHeartbeat)[0].request.body, R"({"username":"Petani"})");
  EXPECT_EQ(Sent("GET", kCount)[0].request.query.at("threshold_seconds"), "30");
}

TEST_F(HeartbeatTest, AfterAGoodHeartbeatThePauseIsTenToFifteenSecondsWhateverTheSettingsSay) {
  SaveUsername("Petani");
  Build([](PlayerOnlineHeartbeatManager& m) {
    // A minimum of 2 s is below the floor; the pauses must still be 10 s or more.
    m.heartbeatMinIntervalSeconds = 2;
    m.autoRefreshOnlineCount = false;
  });
  Advance(120);
  const std::vector<double> gaps = Gaps(TimesOf("POST", kHeartbeat));
  // Even with pauses of 15 s, 120 s hold about eight of them, so seven leaves some room.
  ASSERT_GE(gaps.size(), 7u);
  for (const double gap : gaps) {
    EXPECT_GE(gap, 10.0 - 1e-6);
    EXPECT_LE(gap, 15.0 + kFrame + 1e-6);
  }

  RestartAfterCrash();
  // The backend still holds the requests from before the restart; this number cuts them off below.
  const std::size_t before = TimesOf("POST", kHeartbeat).size();
  Build([](PlayerOnlineHeartbeatManager& m) {
    // A minimum above the maximum wins, so the pause becomes a steady 20 s. In 65 s that makes
    // heartbeats at 0, 20, 40 and 60 s, four in all.
    m.heartbeatMinIntervalSeconds = 20;
    m.heartbeatMaxIntervalSeconds = 15;
    m.autoRefreshOnlineCount = false;
  });
  Advance(65);
  std::vector<double> times = TimesOf("POST", kHeartbeat);
  times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(before));
  ASSERT_EQ(times.size(), 4u);
  for (const double gap : Gaps(times)) EXPECT_NEAR(gap, 20.0, kFrame + 1e-6);
}

TEST_F(HeartbeatTest, ThreeFailedHeartbeatsInARowDeclareTheConnectionLostAndQuitWithoutAnOfflineNotice) {
  SaveUsername("Petani");
  // Far more failures than the limit needs, so it is the limit that ends the run and not a
  // recovering server.
  backend().FailNext(1000, 503, kHeartbeat);
  Build([](PlayerOnlineHeartbeatManager& m) { m.autoRefreshOnlineCount = false; });
  // The failures fall at about 0, 3 and 6 s. The quit comes at the third, so the clock stops there
  // and the 30 s are not used up.
  Advance(30);
  ASSERT_TRUE(rt().quitRequested());
  const std::vector<double> times = TimesOf("POST", kHeartbeat);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[1] - times[0], 3, kFrame + 1e-6);
  EXPECT_NEAR(times[2] - times[1], 3, kFrame + 1e-6);
  EXPECT_NEAR(rt().time().realtimeSinceStartup, times[2], kFrame + 1e-6) << "quit at the third failure";
  EXPECT_EQ(connectionLost, 1);
  EXPECT_TRUE(manager->connectionLost());
  EXPECT_FALSE(manager->isRunning());
  EXPECT_EQ(log().Count("[PlayerOnlineHeartbeatManager] Heartbeat gagal: HTTP/1.1 503 Service Unavailable"), 1)
      << "logged once, not at every attempt";
  EXPECT_TRUE(log().Contains(
      "[PlayerOnlineHeartbeatManager] Koneksi ke server terputus (3 heartbeat gagal berturut-turut). Game ditutup."));

  manager->StartHeartbeat();  // refused for the rest of the run
  EXPECT_FALSE(manager->isRunning());
  // A regular quit, the path that sends the offline notice for a registered player; after a lost
  // connection it must send none.
  RestartAfterQuit();
  EXPECT_EQ(backend().CountOf("POST", kOffline), 0);
}

TEST_F(HeartbeatTest, AGoodHeartbeatResetsTheCountAndALimitOfZeroMeansOne) {
  SaveUsername("Petani");
  // Failures at 0 and 3 s, success at 6 s, which 6.5 s just covers.
  backend().FailNext(2, 500, kHeartbeat);
  Build([](PlayerOnlineHeartbeatManager& m) { m.autoRefreshOnlineCount = false; });
  Advance(6.5);  // two failures, then a good one
  EXPECT_EQ(manager->consecutiveHeartbeatFailures(), 0);
  // Two more failures make four in total but never three in a row. Without the reset the first of
  // these would reach the limit and quit the game.
  backend().FailNext(2, 500, kHeartbeat);
  // Long enough for a pause of up to 15 s, both failures 3 s apart and the good heartbeat after
  // them.
  Advance(25);
  EXPECT_FALSE(rt().quitRequested());
  EXPECT_FALSE(manager->connectionLost());

  RestartAfterCrash();
  // A stopped backend gives a connection error in place of an HTTP status, so the logged text
  // differs from that of the 503 test.
  backend().Stop();
  Build([](PlayerOnlineHeartbeatManager& m) {
    m.maxConsecutiveHeartbeatFailures = 0;
    m.autoRefreshOnlineCount = false;
  });
  Frame();
  EXPECT_TRUE(rt().quitRequested()) << "the first failure is the last";
  EXPECT_TRUE(log().Contains("[PlayerOnlineHeartbeatManager] Heartbeat gagal: Couldn't connect to server"));
}

TEST_F(HeartbeatTest, TheImmediateHeartbeatsFailureIsNotCounted) {
  SaveUsername("Petani");
  Build([](PlayerOnlineHeartbeatManager& m) {
    // Nothing may start by itself here, so that every heartbeat stems from the calls in the loop
    // below.
    m.autoStart = false;
    m.autoRefreshOnlineCount = false;
  });
  Frame();
  manager->StopHeartbeat();
  // Ten covers the six heartbeats that will be sent, so all of them fail.
  backend().FailNext(10, 500, kHeartbeat);
  for (int i = 0; i < 5; ++i) {
    manager->NotifyUsernameReady();
    Settle();
    manager->StopHeartbeat();
  }
  // The loop's first heartbeat failed; five immediate ones failed beside it and count for nothing.
  EXPECT_EQ(backend().CountOf("POST", kHeartbeat), 6);
  // Were the immediate heartbeats counted, this would be past the limit of three and the game
  // would have quit.
  EXPECT_EQ(manager->consecutiveHeartbeatFailures(), 1);
  EXPECT_FALSE(rt().quitRequested());
}

TEST_F(HeartbeatTest, AQuitSendsTheOfflineNoticeForARegisteredPlayerOnly) {
  // Saved with spaces around it; the notice must carry the bare name.
  SaveUsername("  Petani ");
  Build();
  Advance(1);
  RestartAfterQuit();
  const auto offline = Sent("POST", kOffline);
  ASSERT_EQ(offline.size(), 1u);
  EXPECT_EQ(offline[0].request.body, R"({"username":"Petani"})");
  EXPECT_EQ(offline[0].request.contentType, "application/json");

  PlayerPrefs::DeleteKey("username");
  PlayerPrefs::Save();
  Build();
  Advance(1);
  RestartAfterQuit();
  // Still the one notice from the first quit: with the name deleted, the second quit adds none.
  EXPECT_EQ(backend().CountOf("POST", kOffline), 1);
}

TEST_F(HeartbeatTest, WithoutAUsernameNoHeartbeatGoesButThePlayersOnlineAreCountedEveryThreeSeconds) {
  Build();
  Advance(10);
  EXPECT_EQ(backend().CountOf("POST", kHeartbeat), 0);
  const std::vector<double> counts = TimesOf("GET", kCount);
  ASSERT_EQ(counts.size(), 4u);  // 0, 3, 6 and 9 s
  for (const double gap : Gaps(counts)) EXPECT_NEAR(gap, 3, kFrame + 1e-6);

  // A name saved later is found by the loop within 2 s.
  SaveUsername("Petani");
  Advance(2.1);
  // Exactly one, as the next is at least 10 s away.
  EXPECT_EQ(backend().CountOf("POST", kHeartbeat), 1);
}

TEST_F(HeartbeatTest, TheLabelShowsEachCountAndKeepsTheLastWhenAQueryGivesNone) {
  // Without the automatic refresh each query is one the test caused, so every prepared answer
  // meets the query it was meant for.
  Build([](PlayerOnlineHeartbeatManager& m) { m.autoRefreshOnlineCount = false; });
  Text* label = BuildLabel();
  label->text = "Online: -";
  backend().AnswerNext(kCount, 200, R"({"ok":true,"data":{"online_count":12}})");
  Frame();
  EXPECT_EQ(label->text, "Online: 12") << "asked for at once when the label shows";

  // Answers that yield no count. The one with `ok` false still carries a 3, which would appear on
  // the label if `ok` were ignored.
  const struct {
    const char* what;
    std::function<void()> arrange;
  } nothing[] = {
      {"ok without data", [&] { backend().AnswerNext(kCount, 200, R"({"ok":true})"); }},
      {"ok false", [&] { backend().AnswerNext(kCount, 200, R"({"ok":false,"data":{"online_count":3}})"); }},
      {"a failed request", [&] { backend().FailNext(1, 500, kCount); }},
      {"an HTML page", [&] { backend().AnswerHtmlNext(1, 200, kCount); }},
  };
  for (const auto& c : nothing) {
    c.arrange();
    manager->RefreshOnlineCountNow();
    Settle();
    EXPECT_EQ(label->text, "Online: 12") << c.what;
  }
  EXPECT_FALSE(log().ContainsPart("[PlayerOnlineHeartbeatManager]")) << "a failed count is silent";

  label->gameObject().GetComponent<OnlinePlayerCountText>()->SetEnabled(false);
  // A valid count of 7, so the label can only stay at 12 because it no longer listens.
  backend().AnswerNext(kCount, 200, R"({"ok":true,"data":{"online_count":7}})");
  manager->RefreshOnlineCountNow();
  Settle();
  EXPECT_EQ(label->text, "Online: 12") << "a disabled label hears no more";
}

}  // namespace
