// The online layer's blocking screens and notices on the built-in farm, against the test
// backend and its webhook receiver: a banned player is stopped behind the ban screen (held,
// the pointer free, time still) until the ban is lifted; a purchase reaches the channel with
// the player's name; a launch under maintenance covers the farm.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/settings/settings.h"
#include "game/content/game_setup.h"
#include "game/economy/money_manager.h"
#include "game/online/ban_checker.h"
#include "game/online/discord_hook_manager.h"
#include "game/player/first_person_controller.h"
#include "scenario/farm_player.h"
#include "support/online_test.h"

namespace {

using palmgrove::DiscordHookManager;
using scenario::FarmPlayer;

// Each test prepares the backend, and the channels and username it needs, before StartGame, so
// that the launch itself meets them.
class OnlineScreensTest : public testing_support::OnlineTest {
 protected:
  // Gives general notices and ban notices separate channels, so a test can tell which of the two a
  // notice reached.
  void ConfigureChannels() {
    rt().System<engine::SettingsStore>().Set(DiscordHookManager::kWebhookUrlSetting, backend().WebhookUrl("umum"));
    rt().System<engine::SettingsStore>().Set(DiscordHookManager::kBanWebhookUrlSetting, backend().WebhookUrl("ban"));
  }
  // Takes one field from the first embed of each post, in the order the backend returns them.
  // Settle runs first, so a caller can ask right after a click. A post without the field makes get
  // throw, which fails the test instead of adding an empty line.
  std::vector<std::string> Lines(const std::string& channel, const char* field = "description") {
    Settle();
    std::vector<std::string> lines;
    for (const auto& r : backend().WebhookPosts(channel)) {
      lines.push_back(nlohmann::json::parse(r.body)["embeds"][0][field].get<std::string>());
    }
    return lines;
  }
  // Matches a whole line, so a wrong amount or an extra word counts as missing.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(OnlineScreensTest, ABannedPlayerIsStoppedBehindTheBanScreenUntilTheBanIsLifted) {
  ConfigureChannels();
  SaveUsername("Petani");
  backend().Ban("Petani", "Memakai cheat uang");
  palmgrove::StartGame(rt());
  FarmPlayer me(rt());
  me.Frames(2);
  Settle();
  me.Frames(1);
  ASSERT_TRUE(FarmPlayer::Shows("BanPanel"));
  EXPECT_EQ(FarmPlayer::Label("BanReasonText"), "Memakai cheat uang");
  EXPECT_EQ(rt().time().timeScale, 0);
  EXPECT_FALSE(palmgrove::FirstPersonController::Instance()->IsControlEnabled());
  EXPECT_FALSE(rt().System<engine::InputSystem>().cursorLocked()) << "the pointer is free for its buttons";
  EXPECT_TRUE(Has(Lines("umum"), "🟢 **Petani** login kembali"));
  EXPECT_EQ(Lines("ban", "title"), std::vector<std::string>{"ZANTHERA - BAN"});

  // Nothing moves: neither the player nor game time.
  const engine::Vector3 before = FarmPlayer::Feet();
  // Game time is compared exactly, because a time scale of 0 adds nothing to it; the position gets
  // a tolerance of 0.01.
  const double gameTime = rt().time().time;
  me.StepForward();
  EXPECT_LT(engine::Vector3::Distance(before, FarmPlayer::Feet()), 0.01f);
  EXPECT_EQ(rt().time().time, gameTime);

  backend().Unban("Petani");
  // No click or restart comes in between: the running game has to notice the lifted ban within
  // this advance.
  Advance(45.5);
  EXPECT_FALSE(FarmPlayer::Shows("BanPanel"));
  EXPECT_EQ(rt().time().timeScale, 1);
  EXPECT_TRUE(palmgrove::FirstPersonController::Instance()->IsControlEnabled());
  EXPECT_TRUE(rt().System<engine::InputSystem>().cursorLocked());
  // The whole list is compared, so a second ban notice sent while the screen stood would fail here
  // too.
  EXPECT_EQ(Lines("ban", "title"), (std::vector<std::string>{"ZANTHERA - BAN", "ZANTHERA - UNBAN"}));
  me.StepForward();
  // Still measured from the spot where the ban held the player, well clear of the 0.01 allowed
  // there.
  EXPECT_GT(engine::Vector3::Distance(before, FarmPlayer::Feet()), 0.1f);
}

TEST_F(OnlineScreensTest, APurchaseAtTheShopReachesTheChannelWithThePlayersName) {
  ConfigureChannels();
  SaveUsername("Petani 01");
  palmgrove::StartGame(rt());
  FarmPlayer me(rt());
  me.Frames(2);
  Settle();
  const int money = palmgrove::MoneyManager::Instance()->GetMoney();
  me.ClickOn("TokoButton");
  me.ClickOn("TabBibitButton");
  me.ClickOn("BeliBibitButton");
  me.ClickOn("TutupTokoButton");
  // The price is what left the player's money, so the test names none itself: 100000 before and
  // 95000 after would give 5000.
  const int paid = money - palmgrove::MoneyManager::Instance()->GetMoney();
  ASSERT_GT(paid, 0);
  const std::vector<std::string> lines = Lines("umum");
  EXPECT_TRUE(Has(lines, "🟢 **Petani 01** login kembali"));
  EXPECT_TRUE(Has(lines, engine::Format("[BUY] **Petani 01** membeli 1x Bibit Sawit — Rp {0:N0}", paid)))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(Lines("ban").empty());
}

TEST_F(OnlineScreensTest, ALaunchUnderMaintenanceCoversTheFarm) {
  test_backend::StatusSettings status;
  status.maintenance = true;
  status.maintenanceMessage = "Server sedang diperbaiki sampai pukul 20.00 WIB.";
  backend().SetStatus(status);
  palmgrove::StartGame(rt());
  FarmPlayer me(rt());
  me.Frames(2);
  Settle();
  ASSERT_TRUE(FarmPlayer::Shows("MaintenancePanel"));
  EXPECT_EQ(FarmPlayer::Label("MaintenancePanelText"), "Server sedang diperbaiki sampai pukul 20.00 WIB.");
  // The status above was given no address, and the button for one must stay hidden.
  EXPECT_FALSE(FarmPlayer::Shows("MaintenanceUrlButton"));
  me.ClickOn("MaintenanceExitButton");
  EXPECT_TRUE(rt().quitRequested());
}

}  // namespace
