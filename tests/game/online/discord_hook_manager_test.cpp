// The Discord notifier against the test backend's webhook receiver: the styled lines of every
// kind of sentence, the game's notices with their numbers and names, the login line of the
// first frame, the mission and ban embeds, the exit notice, and silence while no address is
// configured. The webhook addresses never reach the log.

#include "game/online/discord_hook_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "engine/settings/settings.h"
#include "engine/text/clock.h"
#include "game/online/discord_sent.h"
#include "support/online_test.h"

namespace {

using namespace engine;
using palmgrove::DiscordHookManager;
using Json = nlohmann::ordered_json;

// Discord takes an embed's colour as one decimal integer, so these are the numbers as they stand
// in the posted JSON. kInfo serves purchases as well as sentences that match no rule.
constexpr std::int32_t kInfo = 5793266;
constexpr std::int32_t kLogin = 5763719;
constexpr std::int32_t kExit = 15548997;
constexpr std::int32_t kSell = 16705372;
constexpr std::int32_t kNewPlayer = 15418782;

class DiscordHookManagerTest : public testing_support::OnlineTest {
 protected:
  // Both channels point at the receiver; call before the notifier is made.
  void ConfigureChannels() {
    // Settings have to be made again after a restart, so tests that restart call this once more
    // before they ask for the notifier.
    rt().System<SettingsStore>().Set(DiscordHookManager::kWebhookUrlSetting, backend().WebhookUrl("umum"));
    rt().System<SettingsStore>().Set(DiscordHookManager::kBanWebhookUrlSetting, backend().WebhookUrl("ban"));
  }

  DiscordHookManager& Notifier() {
    DiscordHookManager* notifier = DiscordHookManager::Instance();
    // An EXPECT, since an ASSERT returns without a value and cannot stand in a function that
    // returns a reference.
    EXPECT_NE(notifier, nullptr);
    return *notifier;
  }

  // The bodies the channel received, parsed.
  std::vector<Json> Posts(const std::string& channel) {
    // Waits until the posts have landed. The ordered JSON type keeps the keys as they arrived, so
    // a later dump() or comparison also checks their order.
    Settle();
    std::vector<Json> bodies;
    for (const auto& r : backend().WebhookPosts(channel)) {
      EXPECT_EQ(r.contentType, "application/json");
      bodies.push_back(Json::parse(r.body));
    }
    return bodies;
  }

  // The one compact embed of each post to the general channel.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const Json& body : Posts("umum")) {
      // General posts carry exactly one embed, so reading index 0 below leaves nothing out.
      EXPECT_EQ(body["embeds"].size(), 1u);
      lines.push_back(body["embeds"][0]["description"].get<std::string>());
    }
    return lines;
  }
};

TEST_F(DiscordHookManagerTest, EveryKindOfSentenceBecomesItsStyledLineWithItsColour) {
  ConfigureChannels();
  SaveUsername("Petani01");
  DiscordHookManager& notifier = Notifier();
  struct Case {
    const char* raw;
    const char* line;
    std::int32_t color;
  };
  // A login, exit, sale or purchase is rewritten around the player's name in bold; a sentence that
  // fits no rule keeps its words and gets the info sign. Runs of blanks, tabs and line breaks
  // shrink to one space and the ends are trimmed. With nothing before the colon, the bold name is
  // left out and not shown empty.
  const Case cases[] = {
      {"Player baru terdeteksi", "🆕 Player baru terdeteksi", kNewPlayer},
      {"Petani01 : Login kembali", "🟢 **Petani01** login kembali", kLogin},
      {"Petani01 keluar game", "🔴 **Petani01** keluar game", kExit},
      {"Petani01 berhasil menjual 5 buah sawit dengan total Rp 125.000", "💰 **Petani01** menjual 5 sawit — Rp 125.000",
       kSell},
      {"Petani01 berhasil membeli 2x Bibit Sawit dengan total Rp 20.000",
       "[BUY] **Petani01** membeli 2x Bibit Sawit — Rp 20.000", kInfo},
      {"Petani01 menanam pohon", "ℹ️ Petani01 menanam pohon", kInfo},
      // Capitals: the rule ignores case, the suffix written is always lower case.
      {"X KELUAR GAME", "🔴 **X** keluar game", kExit},
      {"PLAYER BARU TERDETEKSI", "🆕 PLAYER BARU TERDETEKSI", kNewPlayer},
      // Only the part before the first colon names the player.
      {"Budi : kebun 2 : Login kembali", "🟢 **Budi** login kembali", kLogin},
      {": Login kembali", "🟢 Login kembali", kLogin},
      {"  Petani01\r\n  menanam\tpohon  ", "ℹ️ Petani01 menanam pohon", kInfo},
  };
  for (const Case& c : cases) DiscordHookManager::SendDiscordMessage(c.raw);
  const std::vector<Json> posts = Posts("umum");
  // The sentences are sent before any frame has run; the frames that run while waiting add the
  // login line, hence one more than the table.
  ASSERT_EQ(posts.size(), std::size(cases) + 1) << "and the returning player's line of the first frame";
  // The posts leave in order but may land in any: look each one up.
  for (const Case& c : cases) {
    // Equality covers the whole body, so an extra key or a second embed would fail as well.
    const Json expected = {{"embeds", Json::array({{{"description", c.line}, {"color", c.color}}})}};
    EXPECT_NE(std::find(posts.begin(), posts.end(), expected), posts.end()) << c.raw;
    // Asks for the styling directly as well, so a wrong line can be told from a delivery that went
    // wrong.
    EXPECT_EQ(notifier.BuildStyledLine(c.raw).line, c.line);
    EXPECT_EQ(notifier.BuildStyledLine(c.raw).color, c.color);
  }
  // The compact form, keys in order.
  const auto raw = backend().WebhookPosts("umum");
  // Compares the raw text, because parsing would hide spacing and escapes: the emoji travels as
  // plain UTF-8 and the body has no blanks between keys.
  EXPECT_TRUE(std::any_of(raw.begin(), raw.end(), [](const test_backend::RecordedRequest& r) {
    return r.body == R"({"embeds":[{"description":"ℹ️ Petani01 menanam pohon","color":5793266}]})";
  }));
  // The styling gives a blank sentence a placeholder, though SendDiscordMessage drops blank text
  // before it is posted.
  EXPECT_EQ(notifier.BuildStyledLine(" \n ").line, "ℹ️ (pesan kosong)");
  EXPECT_EQ(notifier.BuildStyledLine(" \n ").color, kInfo);
}

TEST_F(DiscordHookManagerTest, SalesAndPurchasesCarryTheNameTheNumbersAndAOneLineItem) {
  ConfigureChannels();
  SaveUsername("  Petani01 ");
  Notifier();
  // The login line has to land before the requests are cleared; otherwise it could arrive later
  // and be counted with the four lines below.
  Settle();
  backend().ClearRequests();
  DiscordHookManager::SendSellFruitMessage(3, 75000);
  // Negative money shows as Rp 0, and so does the quantity of -1 below as 0x.
  DiscordHookManager::SendSellFruitMessage(0, -500);
  // The item name is folded to one line, so "Bibit\r\n  Sawit\n\nUnggul" reads "Bibit Sawit
  // Unggul"; a name that is blank after folding becomes "-".
  DiscordHookManager::SendBuyItemMessage("Bibit\r\n  Sawit\n\nUnggul", 2, 20000);
  DiscordHookManager::SendBuyItemMessage(" \n ", -1, -3);
  DiscordHookManager::SendDiscordMessage("   ");  // blank: nothing
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<std::string> expected = {
      "💰 **Petani01** menjual 3 sawit — Rp 75.000",
      "💰 **Petani01** menjual 0 sawit — Rp 0",
      "[BUY] **Petani01** membeli 2x Bibit Sawit Unggul — Rp 20.000",
      "[BUY] **Petani01** membeli 0x - — Rp 0",
  };
  for (const std::string& line : expected) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

TEST_F(DiscordHookManagerTest, TheFirstFrameTellsANewPlayerFromAReturningOne) {
  ConfigureChannels();
  Notifier();
  Frame();
  // at(0) throws when nothing arrived, which fails the test instead of reading past the end.
  EXPECT_EQ(Posts("umum").at(0).dump(),
            R"({"embeds":[{"description":"🆕 Player baru terdeteksi","color":15418782}]})")
      << "no username key at all";

  // Registered since: the next launch names the player.
  SaveUsername("Petani01");
  RestartAfterQuit();
  ConfigureChannels();
  Notifier();
  Frame();
  const std::vector<std::string> lines = Lines();
  // The receiver keeps its posts across restarts, including those of the earlier run, so only the
  // last line speaks for this launch.
  EXPECT_EQ(lines.back(), "🟢 **Petani01** login kembali");

  // A saved but blank name is the default one.
  SaveUsername("   ");
  RestartAfterQuit();
  ConfigureChannels();
  Notifier();
  Frame();
  EXPECT_EQ(Lines().back(), "🟢 **Player** login kembali");
}

TEST_F(DiscordHookManagerTest, TheExitNoticeLeavesAtTheQuitWithoutBeingWaitedFor) {
  ConfigureChannels();
  SaveUsername("Petani01");
  Notifier();
  Frame();
  backend().ClearRequests();
  // The answer takes longer than the quit itself, so the notice arrives only if the end of the run
  // waits for posts still under way.
  backend().SetDelay(std::chrono::milliseconds(200));
  RestartAfterQuit();  // the end of the run waits for it, at most its time-out
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines, std::vector<std::string>{"🔴 **Petani01** keluar game"});
}

TEST_F(DiscordHookManagerTest, MissionAndBanEmbedsHaveTheirTitlesFootersAndTimes) {
  ConfigureChannels();
  SaveUsername("Petani01");
  Notifier();
  Frame();
  // A fixed clock makes the times in the embeds predictable: the timestamp is given in UTC, the
  // Waktu line in local time with its offset.
  WallClock::SetOverride(1769865300);  // 2026-01-31 13:15:00 UTC
  DiscordHookManager::SendMissionCompleteMessage("Misi panen", "Panen 4 tandan.", 15000);
  // A blank game title falls back to "zanthera" and a blank username to the saved one; the call
  // below passes both and they are kept. Its empty reason is written as "-".
  DiscordHookManager::SendBanStatusMessage("  ", " ", "Curang\r\npakai  cheat", true);
  DiscordHookManager::SendBanStatusMessage("ZANTHERA", "Budi", "", false);
  const std::vector<Json> general = Posts("umum");
  const std::vector<Json> bans = Posts("ban");
  // The hour and offset depend on the machine's time zone, so the expected text is computed here
  // and only its shape is checked at the end.
  const std::string waktu = FormatLocalTimeWithOffset(1769865300);
  // Cleared before the first ASSERT, which would leave the test on failure and let the fixed clock
  // reach later tests.
  WallClock::ClearOverride();

  // The login line of the frame above and the mission; neither ban post shows up here.
  ASSERT_EQ(general.size(), 2u);
  EXPECT_EQ(general[1].dump(),
            R"({"embeds":[{"title":"🎉 Misi Selesai!","description":"**Petani01** telah menyelesaikan misi:\n**Misi panen**\n\n📝 Panen 4 tandan.","color":65280,"footer":{"text":"💰 Reward: +Rp 15.000"},"timestamp":"2026-01-31T13:15:00.000Z"}]})");

  ASSERT_EQ(bans.size(), 2u) << "bans go to their own channel only";
  std::vector<std::string> titles;
  for (const Json& b : bans) titles.push_back(b["embeds"][0]["title"]);
  // The two ban posts may land in either order, so the title of the first tells which index holds
  // the ban and which the unban.
  const Json& ban = bans[titles[0] == "zanthera - BAN" ? 0 : 1]["embeds"][0];
  const Json& unban = bans[titles[0] == "zanthera - BAN" ? 1 : 0]["embeds"][0];
  EXPECT_EQ(ban["title"], "zanthera - BAN");
  EXPECT_EQ(ban["description"], "Judul game : zanthera\nUsername : Petani01\nAlasan di ban : Curang pakai cheat\nWaktu : " +
                                    waktu);
  EXPECT_EQ(ban["color"], 15548997);
  EXPECT_EQ(ban["footer"].dump(), R"({"text":""})");
  EXPECT_EQ(ban["timestamp"], "2026-01-31T13:15:00.000Z");
  EXPECT_EQ(unban["title"], "ZANTHERA - UNBAN");
  EXPECT_EQ(unban["description"], "Judul game : ZANTHERA\nUsername : Budi\nAlasan di ban : -\nWaktu : " + waktu);
  EXPECT_EQ(unban["color"], 5763719);
  EXPECT_TRUE(std::regex_match(waktu, std::regex(R"(2026-01-31 \d\d:\d\d:00 [+-]\d\d:\d\d)"))) << waktu;
}

TEST_F(DiscordHookManagerTest, WithoutAddressesNothingIsEverSent) {
  SaveUsername("Petani01");
  DiscordHookManager& notifier = Notifier();
  // With the log on, a send that was tried and failed would leave a line, so the count of 0 at the
  // end means none was tried.
  notifier.enableDebugLog = true;
  Frame();
  DiscordHookManager::SendDiscordMessage("Petani01 menanam pohon");
  DiscordHookManager::SendSellFruitMessage(3, 75000);
  DiscordHookManager::SendBuyItemMessage("Bibit Sawit", 1, 5000);
  DiscordHookManager::SendMissionCompleteMessage("Misi", "", 1000);
  DiscordHookManager::SendBanStatusMessage("ZANTHERA", "Petani01", "x", true);
  DiscordHookManager::SendExitMessage();
  // Read before any waiting, so it shows that no post was even started and not that one has
  // already finished.
  EXPECT_EQ(notifier.postsInFlight(), 0);
  // Quitting covers the notice that is otherwise posted at the end of a run.
  RestartAfterQuit();
  EXPECT_TRUE(backend().Requests().empty());
  EXPECT_EQ(log().CountPart("[DiscordHookManager]"), 0);
}

TEST_F(DiscordHookManagerTest, TheOutcomeIsLoggedOnlyWhenAskedAndNeverWithTheAddress) {
  ConfigureChannels();
  SaveUsername("Petani01");
  DiscordHookManager& notifier = Notifier();
  Frame();
  backend().FailNext(1, 500, "/webhooks/umum");
  DiscordHookManager::SendDiscordMessage("Petani01 menanam pohon");
  Settle();
  EXPECT_EQ(log().CountPart("[DiscordHookManager]"), 0) << "quiet by default";

  notifier.enableDebugLog = true;
  // Exactly one failure is queued, so this post fails and the ones after it get through.
  backend().FailNext(1, 500, "/webhooks/umum");
  DiscordHookManager::SendDiscordMessage("Petani01 menanam pohon");
  Settle();
  EXPECT_TRUE(log().ContainsPart("[DiscordHookManager] Gagal kirim webhook: "));
  DiscordHookManager::SendDiscordMessage("Petani01 menanam pohon");
  DiscordHookManager::SendMissionCompleteMessage("Misi", "", 1000);
  DiscordHookManager::SendBanStatusMessage("ZANTHERA", "Petani01", "x", true);
  Settle();
  // A plain message is logged by its styled line, the mission and the ban by the embed's title,
  // each with its own wording.
  EXPECT_TRUE(log().Contains("[DiscordHookManager] Webhook terkirim: ℹ️ Petani01 menanam pohon"));
  EXPECT_TRUE(log().Contains("[DiscordHookManager] Embed webhook terkirim: 🎉 Misi Selesai!"));
  EXPECT_TRUE(log().Contains("[DiscordHookManager] Ban webhook terkirim: ZANTHERA - BAN"));

  // An address that cannot be reached fails with a text that does not hold it.
  notifier.webhookUrl = "http://127.0.0.1:1/webhooks/token-rahasia";
  DiscordHookManager::SendDiscordMessage("Petani01 menanam pohon");
  Settle();
  EXPECT_TRUE(log().ContainsPart("[DiscordHookManager] Gagal kirim webhook: "));
  // The log lines say "webhook" in the singular, so the plural can only come from the address
  // path. The token and the backend's port are looked for separately, as each alone would give
  // part of an address away.
  EXPECT_EQ(log().CountPart("webhooks"), 0);
  EXPECT_EQ(log().CountPart("rahasia"), 0);
  EXPECT_EQ(log().CountPart(std::to_string(backend().port())), 0);
}

TEST_F(DiscordHookManagerTest, OneNotifierLivesAndACopyInTheSceneRemovesItself) {
  DiscordHookManager& first = Notifier();
  DiscordHookManager* copy = CreateGameObject("DiscordHookManager")->AddComponent<DiscordHookManager>();
  // The copy removes itself within this frame; the first notifier stays the instance and its
  // address is unchanged.
  Frame();
  EXPECT_EQ(DiscordHookManager::Instance(), &first);
  EXPECT_EQ(FindObjectsOfType<DiscordHookManager>().size(), 1u);
  (void)copy;
}

// A scene's fixed sentence follows the raw saved name; a sentence that is no valid format is
// posted as written.
TEST_F(DiscordHookManagerTest, ASceneSentenceFollowsTheNameAndABadFormatIsPostedAsWritten) {
  ConfigureChannels();
  SaveUsername("Petani01");
  Notifier();
  Frame();
  backend().ClearRequests();
  auto* sent = CreateGameObject("DiscordSent")->AddComponent<palmgrove::DiscordSent>([](palmgrove::DiscordSent& d) {
    // Both fields are set while the component is being made, so they are in place when it starts
    // in the next frame. {0} stands for the saved name, which is also put in front of the
    // sentence.
    d.msg = "menanam pohon ({0} lagi)";
    d.sendOnStart = true;
  });
  Frame();
  // {5} asks for an argument that is not there and the other braces have no partner, so formatting
  // fails and the text goes out unchanged behind the name.
  sent->SendMsgDiscord("pakai {5} dan } dan {");
  // A valid format, by contrast: doubled braces are the escape for single ones, so {{kurung}}
  // comes out as {kurung}.
  sent->SendMsgDiscord("{{kurung}}");
  const std::vector<std::string> lines = Lines();
  for (const char* line :
       {"ℹ️ Petani01 menanam pohon (Petani01 lagi)", "ℹ️ Petani01 pakai {5} dan } dan {", "ℹ️ Petani01 {kurung}"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

}  // namespace
