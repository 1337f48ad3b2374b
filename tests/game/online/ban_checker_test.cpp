// The ban check against the test backend: a ban found at once or by a periodic check shows the
// ban screen with its reason, stops time and posts one ban notice; a lifted ban frees the game
// and posts the unban with the ban's reason; failures change nothing; the minimum interval
// refuses a second immediate check; and nothing restarts time while the screen is up.

#include "game/online/ban_checker.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/net/open_url.h"
#include "engine/settings/settings.h"
#include "engine/ui/pointer.h"
#include "game/online/discord_hook_manager.h"
#include "support/online_test.h"

namespace {

using namespace engine;
using palmgrove::BanChecker;
using palmgrove::DiscordHookManager;

// The path alone, without a query: the backend counts requests by it whatever username they carry.
constexpr const char* kBanStatus = "/api/users/ban-status";

class BanCheckerTest : public testing_support::OnlineTest {
 protected:
  // Makes the notifier, the screen and then the checker, and runs one frame. Without a panel the
  // screen pointers stay null and the checker is handed those nulls.
  void Build(bool withPanel = true) {
    // Set before the notifier is made on the next line. Only the ban channel gets an address, so
    // the notifier's general messages are not posted.
    rt().System<SettingsStore>().Set(DiscordHookManager::kBanWebhookUrlSetting, backend().WebhookUrl("ban"));
    DiscordHookManager::Instance();
    if (withPanel) {
      panel = CreateGameObject("BanPanel");
      reason = CreateGameObject("BanReasonText")->AddComponent<Text>();
      reason->transform().SetParent(&panel->transform(), false);
      exit = CreateGameObject("KeluarGameButton")->AddComponent<Button>();
      exit->transform().SetParent(&panel->transform(), false);
      discord = CreateGameObject("DiscordButton")->AddComponent<Button>();
      discord->transform().SetParent(&panel->transform(), false);
      panel->SetActive(true);  // the checker hides it when made
    }
    // Half speed is neither the running 1 nor the banned 0, so a 1 read after Build can only have
    // been set by the checker.
    Time::SetTimeScale(0.5f);  // the checker restarts time when made
    checker = CreateGameObject("BanChecker")->AddComponent<BanChecker>([&](BanChecker& b) {
      b.banPanel = panel;
      b.banReasonText = reason;
      b.exitGameButton = exit;
      b.discordButton = discord;
    });
    Frame();
  }

  float timeScale() { return static_cast<float>(rt().time().timeScale); }
  bool Shown() { return panel && panel->activeSelf(); }

  // The ban channel's embeds, as (title, description) pairs.
  std::vector<std::pair<std::string, std::string>> Notices() {
    // Waits for posts still under way; reading at once could miss the newest notice.
    Settle();
    std::vector<std::pair<std::string, std::string>> notices;
    for (const auto& r : backend().WebhookPosts("ban")) {
      const auto embed = nlohmann::json::parse(r.body)["embeds"][0];
      notices.emplace_back(embed["title"], embed["description"]);
    }
    return notices;
  }
  std::string ReasonOf(const std::string& description) {
    // 16 is the length of the label, so from points at the reason's first character and the text
    // runs to the next line break. This relies on the label being present and on the notice
    // folding the reason into one line.
    const auto from = description.find("Alasan di ban : ") + 16;
    return description.substr(from, description.find('\n', from) - from);
  }

  GameObject* panel = nullptr;
  Text* reason = nullptr;
  Button* exit = nullptr;
  Button* discord = nullptr;
  BanChecker* checker = nullptr;
};

TEST_F(BanCheckerTest, ABanStopsTheGameBehindItsScreenUntilItIsLifted) {
  Build();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(timeScale(), 1);

  checker->Initialize("  Petani 01 ");
  Settle();
  ASSERT_EQ(backend().CountOf("GET", kBanStatus), 1) << "a check at once";
  EXPECT_EQ(backend().RequestsTo("GET", kBanStatus)[0].target, "/api/users/ban-status?username=Petani+01");
  EXPECT_TRUE(log().Contains("[BanChecker] Initialized for user: Petani 01"));
  EXPECT_FALSE(checker->IsBanned());

  backend().Ban("Petani 01", "Curang\npakai cheat");
  // 44.5 s is just short of the 45 s period and one more second crosses it, so the ban is found by
  // the periodic check and not by an immediate one.
  Advance(44.5);
  EXPECT_FALSE(checker->IsBanned());
  Advance(1);
  ASSERT_TRUE(checker->IsBanned()) << "the periodic check, 45 s later";
  EXPECT_TRUE(Shown());
  EXPECT_EQ(reason->text, "Curang\npakai cheat");
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(log().Contains("[BanChecker] User is BANNED. Reason: Curang\npakai cheat"));

  // Game time stands; real-time checks go on, and a second ban answer posts nothing more.
  const double gameTime = rt().time().time;
  // The third check falls about 90 s after the first, inside these 46 s. The wait between checks
  // must count real time: with the time scale at 0, a wait in game time would not end.
  Advance(46);
  EXPECT_EQ(rt().time().time, gameTime);
  EXPECT_EQ(backend().CountOf("GET", kBanStatus), 3);
  auto notices = Notices();
  ASSERT_EQ(notices.size(), 1u) << "two bans in a row: one notice";
  EXPECT_EQ(notices[0].first, "ZANTHERA - BAN");
  // The screen keeps the line break of the reason, while the notice turns it into a space.
  EXPECT_EQ(ReasonOf(notices[0].second), "Curang pakai cheat");
  EXPECT_NE(notices[0].second.find("Username : Petani 01\n"), std::string::npos);

  backend().Unban("Petani 01");
  // The clock stands near 91.5 s here, so the check due near 135 s falls within this step and
  // brings the unban.
  Advance(45);
  EXPECT_FALSE(checker->IsBanned());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(log().Contains("[BanChecker] User is UNBANNED."));
  notices = Notices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].first, "ZANTHERA - UNBAN");
  EXPECT_EQ(ReasonOf(notices[1].second), "Curang pakai cheat") << "the ban's reason";
  RunFor(1);
  // gameTime was read under the ban, so moving well past it shows that the clock runs again and
  // not just that the scale reads 1.
  EXPECT_GT(rt().time().time, gameTime + 0.9);
}

TEST_F(BanCheckerTest, ASecondInitializeWithinTenSecondsRestartsThePeriodicCheckButNotAnImmediateOne) {
  Build();
  checker->Initialize("Petani");
  Settle();
  Advance(3);
  // The check at 0 s is only 3 s old, so no new one goes out, but the 45 s wait starts again from
  // here. The next check is due at 3 + 45 = 48 s and not at 45 s.
  checker->Initialize("Petani");
  Settle();
  EXPECT_EQ(backend().CountOf("GET", kBanStatus), 1) << "refused by the minimum interval";
  // This reaches 47 s, past the old due time of 45 s and short of the new one; the next step, to
  // 49 s, crosses 48 s.
  Advance(44);
  EXPECT_EQ(backend().CountOf("GET", kBanStatus), 1) << "the first periodic check was restarted";
  Advance(2);
  const std::vector<double> times = TimesOf("GET", kBanStatus);
  ASSERT_EQ(times.size(), 2u) << "one periodic routine only";
  EXPECT_NEAR(times[1] - times[0], 48, 0.1);

  // Past the minimum interval an immediate check goes.
  Advance(11);
  checker->CheckBanStatusNow();
  checker->CheckBanStatusNow();  // in flight: refused
  Settle();
  EXPECT_EQ(backend().CountOf("GET", kBanStatus), 3);
}

TEST_F(BanCheckerTest, AnswersWithoutAReasonOrDataAndFailuresDecideAsTheyShould) {
  Build();
  backend().AnswerNext(kBanStatus, 200, R"({"ok":true,"data":{"is_banned":true}})");
  checker->Initialize("Petani");
  Settle();
  ASSERT_TRUE(checker->IsBanned());
  EXPECT_EQ(reason->text, "Akun Anda telah dibanned dari game ini.");

  // A failure, a page that is no JSON, a refusal and a blank answer change nothing.
  backend().FailNext(1, 503, kBanStatus);
  Advance(45.5);
  EXPECT_TRUE(log().ContainsPart("[BanChecker] Request failed: "));
  backend().AnswerHtmlNext(1, 200, kBanStatus);
  Advance(45);
  EXPECT_TRUE(log().Contains("[BanChecker] Failed to parse ban status response."));
  // The data says "not banned" but ok is false, so ok has to be tested first; going by the data
  // alone would free the game.
  backend().AnswerNext(kBanStatus, 200, R"({"ok":false,"data":{"is_banned":false}})");
  Advance(45);
  backend().AnswerNext(kBanStatus, 200, "");
  Advance(45);
  // Five requests prove that all four bad answers were really fetched, so the ban held in spite of
  // them and not for want of a check.
  EXPECT_EQ(backend().CountOf("GET", kBanStatus), 5);
  EXPECT_TRUE(checker->IsBanned());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(timeScale(), 0);

  // ok without data: not banned.
  backend().AnswerNext(kBanStatus, 200, R"({"ok":true})");
  Advance(45);
  EXPECT_FALSE(checker->IsBanned());
  EXPECT_FALSE(Shown());
  const auto notices = Notices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(ReasonOf(notices[0].second), "Akun Anda telah dibanned dari game ini.");
  // The lifting answer carried no reason at all, so this text was kept from the ban.
  EXPECT_EQ(ReasonOf(notices[1].second), "Akun Anda telah dibanned dari game ini.");
}

TEST_F(BanCheckerTest, NothingElseRestartsTimeWhileTheBanScreenIsUp) {
  Build();
  backend().Ban("Petani", "");
  checker->Initialize("Petani");
  Settle();
  ASSERT_TRUE(checker->IsBanned());
  EXPECT_TRUE(BanChecker::HoldsTheGame());
  Time::SetTimeScale(1);  // a pause menu, a developer shortcut ...
  // The checker puts the scale back to 0 within one frame; the frame after that shows game time
  // standing still.
  Frame();
  EXPECT_EQ(timeScale(), 0);
  const double gameTime = rt().time().time;
  Frame();
  EXPECT_EQ(rt().time().time, gameTime);
  EXPECT_FALSE(rt().System<InputSystem>().cursorLocked()) << "the pointer is free for the screen's buttons";

  // The screen's buttons: the community link (web links only) and the exit.
  std::vector<std::string> opened;
  rt().System<UrlOpener>().SetHandler([&](const std::string& url) { opened.push_back(url); });
  checker->discordUrl = "https://discord.example/undangan";
  EXPECT_TRUE(ClickObjectByName("DiscordButton"));
  // The click lands both times, as the true results show, yet only the https address reaches the
  // opener.
  checker->discordUrl = "file:///etc/passwd";
  EXPECT_TRUE(ClickObjectByName("DiscordButton"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://discord.example/undangan"});
  EXPECT_TRUE(ClickObjectByName("KeluarGameButton"));
  EXPECT_TRUE(log().Contains("[BanChecker] Exit game requested."));
  EXPECT_TRUE(rt().quitRequested());

  // Stop gives the game back without any answer from the server: the flag, the screen and the time
  // scale all return.
  checker->Stop();
  EXPECT_FALSE(checker->IsBanned());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(timeScale(), 1);
  EXPECT_FALSE(BanChecker::HoldsTheGame());
}

TEST_F(BanCheckerTest, WithoutAPanelTheBanIsRecordedAndPostedButNothingBlocks) {
  Build(false);
  backend().Ban("Petani", "Spam");
  // An empty name is refused before any request goes out, so the minimum interval has not started
  // and the next Initialize can check at once.
  checker->Initialize("");
  EXPECT_TRUE(log().Contains("[BanChecker] Cannot initialize with empty username."));
  Settle();
  EXPECT_EQ(backend().CountOf("GET", kBanStatus), 0);
  checker->Initialize("Petani");
  Settle();
  EXPECT_TRUE(checker->IsBanned());
  EXPECT_TRUE(log().Contains("[BanChecker] Ban panel is not assigned."));
  // Here being banned and holding the game part ways: the ban is recorded and posted, but time
  // keeps running.
  EXPECT_EQ(timeScale(), 1);
  EXPECT_FALSE(BanChecker::HoldsTheGame());
  EXPECT_EQ(Notices().size(), 1u);
}

TEST_F(BanCheckerTest, AnAnswerForANameNoLongerWatchedIsDropped) {
  Build();
  backend().Ban("Petani", "Spam");
  // The delay keeps the answer under way while Stop runs. The server does say "banned", so an
  // answer that was still applied would show the screen and post a notice.
  backend().SetDelay(std::chrono::milliseconds(100));
  checker->Initialize("Petani");
  checker->Stop();  // the check already left
  Settle();
  EXPECT_EQ(backend().CountOf("GET", kBanStatus), 1);
  EXPECT_FALSE(checker->IsBanned());
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(Notices().empty());
}

TEST_F(BanCheckerTest, ASecondCheckerRemovesItself) {
  Build();
  auto* copy = CreateGameObject("BanChecker")->AddComponent<BanChecker>();
  (void)copy;
  // The copy goes within this frame, so its pointer must not be used afterwards.
  Frame();
  EXPECT_EQ(BanChecker::Instance(), checker);
  EXPECT_EQ(FindObjectsOfType<BanChecker>().size(), 1u);
}

}  // namespace
