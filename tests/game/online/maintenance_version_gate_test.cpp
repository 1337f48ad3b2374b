// The launch gate against the test backend: which panel a status shows (update over
// announcement over maintenance, and maintenance still holding behind an announcement), one
// OnReady when nothing is on or at the announcement's OK, the three failure texts, the 1 s
// throttle, the store link opened only for web addresses, and the dotted-version comparison.

#include "game/online/maintenance_version_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/open_url.h"
#include "engine/ui/pointer.h"
#include "support/online_test.h"

namespace {

using namespace engine;
using palmgrove::MaintenanceVersionGate;
using test_backend::StatusSettings;

constexpr const char* kStatus = "/api/status";

// One UI panel with its parts. A null `panel` stands for a panel the gate was not given; `buttons`
// is then empty too, so test `panel` before indexing it. The buttons keep the order of the names
// passed to MakePanel.
struct Panel {
  GameObject* panel = nullptr;
  Text* text = nullptr;
  std::vector<Button*> buttons;
};

// Each test sets a backend status, lets Build create the panels and the gate, and then reads the
// outcome in three places: the panels that are up, the OnReady count and the addresses handed to
// the URL opener. Later checks go through SetStatus, a wait past the throttle, RetryCheck and
// Settle, in that order.
class MaintenanceVersionGateTest : public testing_support::OnlineTest {
 protected:
  Panel MakePanel(const std::string& name, std::vector<std::string> buttonNames, bool present = true) {
    Panel p;
    if (!present) return p;
    p.panel = CreateGameObject(name);
    p.text = CreateGameObject(name + "Text")->AddComponent<Text>();
    p.text->transform().SetParent(&p.panel->transform(), false);
    for (const std::string& b : buttonNames) {
      Button* button = CreateGameObject(b)->AddComponent<Button>();
      button->transform().SetParent(&p.panel->transform(), false);
      p.buttons.push_back(button);
    }
    return p;
  }

  // The status has to be set before the gate exists, because the gate asks on its first frame. The
  // maintenance panel is made in every case, which is why Shown() reads it without a null check;
  // the other two can be left out.
  void Build(const StatusSettings& status, bool withAnnouncementPanel = true, bool withUpdatePanel = true) {
    backend().SetStatus(status);
    // The handler records the address, so a click in a test ends up in `opened` and can be
    // counted.
    rt().System<UrlOpener>().SetHandler([this](const std::string& url) { opened.push_back(url); });
    maintenance = MakePanel("MaintenancePanel", {"MaintenanceUrlButton", "MaintenanceExitButton"});
    update = MakePanel("UpdatePanel", {"UpdateButton", "UpdateExitButton"}, withUpdatePanel);
    announcement = MakePanel("AnnouncementPanel", {"AnnouncementOkButton"}, withAnnouncementPanel);
    // The indices follow the name lists above: 0 is the link, update or OK button, 1 the exit
    // button. For a panel that was left out the gate's fields are not touched.
    gate = CreateGameObject("MaintenanceVersionGate")->AddComponent<MaintenanceVersionGate>([&](MaintenanceVersionGate& g) {
      g.maintenancePanel = maintenance.panel;
      g.maintenanceText = maintenance.text;
      g.maintenanceUrlButton = maintenance.buttons[0];
      g.maintenanceExitButton = maintenance.buttons[1];
      if (update.panel) {
        g.updatePanel = update.panel;
        g.updateText = update.text;
        g.updateButton = update.buttons[0];
        g.updateExitButton = update.buttons[1];
      }
      if (announcement.panel) {
        g.announcementPanel = announcement.panel;
        g.announcementText = announcement.text;
        g.announcementOkButton = announcement.buttons[0];
      }
    });
    // The listener must be in place before the first frame, or an OnReady raised by the first
    // answer would go uncounted.
    gate->OnReady.AddListener([this] { ++ready; });
    Frame();  // the first frame asks
    Settle();
  }

  // Which panels are up, as "maintenance", "update", "announcement".
  std::vector<std::string> Shown() {
    // The order is fixed, so comparing with a one-element list also proves that the other panels
    // are down.
    std::vector<std::string> shown;
    if (maintenance.panel->activeSelf()) shown.push_back("maintenance");
    if (update.panel && update.panel->activeSelf()) shown.push_back("update");
    if (announcement.panel && announcement.panel->activeSelf()) shown.push_back("announcement");
    return shown;
  }

  Panel maintenance, update, announcement;
  MaintenanceVersionGate* gate = nullptr;
  // Counts over the whole test and is not reset by a retry, so tests that check again compare with
  // the number reached before.
  int ready = 0;
  std::vector<std::string> opened;
};

TEST_F(MaintenanceVersionGateTest, NothingOnRaisesOnReadyOnceAndShowsNoPanel) {
  Build(StatusSettings{});  // the backend's latest version is the game's, 1.0
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_EQ(ready, 1);
  // An ASSERT, because the next line indexes the first request.
  ASSERT_EQ(backend().CountOf("GET", kStatus), 1);
  const auto request = backend().RequestsTo("GET", kStatus)[0];
  EXPECT_EQ(request.query.at("platform"), "linux");
  EXPECT_EQ(request.query.at("version"), "1.0");
  EXPECT_TRUE(log().Contains("[MaintenanceVersionGate] Requesting: /api/status?platform=linux&version=1.0"))
      << "the backend's address stays out of the log";
  EXPECT_EQ(log().CountPart("127.0.0.1"), 0);
  EXPECT_TRUE(log().ContainsPart("[MaintenanceVersionGate] Response: {\"ok\":true"));
  EXPECT_TRUE(log().Contains("[MaintenanceVersionGate] No panel needed, OnReady invoked."));
  // Three more seconds give a second OnReady the time to show itself.
  Advance(3);
  EXPECT_EQ(ready, 1);
}

TEST_F(MaintenanceVersionGateTest, AnUpdateWinsOverMaintenanceAndItsLinkOpensOnlyWebAddresses) {
  StatusSettings status;
  status.maintenance = true;
  status.maintenanceMessage = "Perbaikan server";
  status.latestVersion = "1.10";
  status.storeUrl = "https://toko.example/palmgrove";
  Build(status);
  // Maintenance is on as well, yet its panel must stay down while the update is offered.
  EXPECT_EQ(Shown(), std::vector<std::string>{"update"});
  // The status carries no update message, so the gate's own text appears.
  EXPECT_EQ(update.text->text, "Update tersedia.");
  EXPECT_TRUE(log().Contains("[MaintenanceVersionGate] Showing update panel."));
  EXPECT_EQ(ready, 0);
  EXPECT_TRUE(ClickObjectByName("UpdateButton"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://toko.example/palmgrove"});

  // A store address from the server that is no web link opens nothing.
  for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "xdg-open://x", "https://", "  "}) {
    status.storeUrl = link;
    backend().SetStatus(status);
    // Waits out the 1 s throttle. Without it the retry would be dropped and the gate would keep
    // the earlier https address.
    Advance(1.1);
    gate->RetryCheck();
    Settle();
    // The gate keeps the address just as the server sent it, so the refusal happens at the click.
    // The check also proves that the new answer arrived; with the old link still in place the
    // click would open it and spoil the count below.
    ASSERT_EQ(gate->storeUrl(), link);
    EXPECT_TRUE(ClickObjectByName("UpdateButton"));
  }
  // The one entry is from the valid link clicked before the loop.
  EXPECT_EQ(opened.size(), 1u);

  EXPECT_TRUE(ClickObjectByName("UpdateExitButton"));
  EXPECT_TRUE(rt().quitRequested());
}

TEST_F(MaintenanceVersionGateTest, MaintenanceStillHoldsBehindAnAnnouncement) {
  StatusSettings status;
  status.maintenance = true;
  status.announcement = true;
  status.announcementMessage = "Event panen ganda!";
  Build(status);
  EXPECT_EQ(Shown(), std::vector<std::string>{"announcement"});
  EXPECT_EQ(announcement.text->text, "Event panen ganda!");
  EXPECT_TRUE(log().Contains("[MaintenanceVersionGate] Panel shown, waiting user action."));
  // The OK closes the announcement and brings up the maintenance panel that was waiting behind it,
  // instead of raising OnReady.
  EXPECT_TRUE(ClickObjectByName("AnnouncementOkButton"));
  EXPECT_EQ(ready, 0) << "maintenance holds: the OK never lets the game go on";
  EXPECT_EQ(Shown(), std::vector<std::string>{"maintenance"});
  // No maintenance message was set, so the default text is shown.
  EXPECT_EQ(maintenance.text->text, "Server sedang maintenance.");
  EXPECT_FALSE(maintenance.buttons[0]->gameObject().activeSelf()) << "no link without an address";
  EXPECT_TRUE(maintenance.buttons[1]->gameObject().activeSelf());
}

TEST_F(MaintenanceVersionGateTest, AnAnnouncementAloneLetsTheGameGoOnAtItsOk) {
  StatusSettings status;
  status.announcement = true;
  status.announcementMessage = "Selamat datang";
  Build(status);
  EXPECT_EQ(Shown(), std::vector<std::string>{"announcement"});
  EXPECT_EQ(ready, 0);
  EXPECT_TRUE(ClickObjectByName("AnnouncementOkButton"));
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_EQ(ready, 1);
}

// Starts from a gate that has already raised OnReady once, then makes each retry fail in a
// different way. The count has to stay at 1 throughout.
TEST_F(MaintenanceVersionGateTest, EveryFailureShowsMaintenanceWithItsOwnText) {
  Build(StatusSettings{});
  ASSERT_EQ(ready, 1);
  struct Case {
    std::function<void()> misbehave;
    const char* text;
    const char* warning;
  };
  // A page of HTML fails the JSON parse, while an empty body does not: it is handled like an
  // answer whose `ok` is false, with the same text and the same warning.
  const Case cases[] = {
      {[&] { backend().FailNext(1, 503, kStatus); }, "Tidak dapat terhubung ke server. Periksa koneksi internet.",
       "[MaintenanceVersionGate] Request failed: "},
      {[&] { backend().AnswerHtmlNext(1, 200, kStatus); }, "Format data server tidak sesuai.",
       "[MaintenanceVersionGate] JSON parse failed."},
      {[&] { backend().AnswerNext(kStatus, 200, R"({"ok":false})"); }, "Server bermasalah. Coba lagi nanti.",
       "[MaintenanceVersionGate] Response not ok."},
      {[&] { backend().AnswerNext(kStatus, 200, ""); }, "Server bermasalah. Coba lagi nanti.",
       "[MaintenanceVersionGate] Response not ok."},
  };
  for (const Case& c : cases) {
    // The last two cases expect the same warning, so without clearing the log the earlier one
    // would satisfy the later check.
    log().Clear();
    c.misbehave();
    Advance(1.1);
    gate->RetryCheck();
    Settle();
    // The panel is up from the first failure on, so from the second case it is the text and the
    // warning that show which failure was handled.
    EXPECT_EQ(Shown(), std::vector<std::string>{"maintenance"}) << c.text;
    EXPECT_EQ(maintenance.text->text, c.text);
    EXPECT_TRUE(log().ContainsPart(c.warning)) << c.warning;
  }
  EXPECT_EQ(ready, 1) << "a failure never lets the game go on";
}

// Build sends request 1 and the retry after 1.1 s sends request 2. The retries right after it and
// 0.5 s later are dropped. Another 0.6 s makes 1.1 s since request 2, so request 3 goes: a dropped
// retry is not kept for later and does not restart the throttle.
TEST_F(MaintenanceVersionGateTest, TwoRetriesWithinASecondStartOneRequest) {
  Build(StatusSettings{});
  Advance(1.1);
  gate->RetryCheck();
  Settle();
  gate->RetryCheck();
  Advance(0.5);
  gate->RetryCheck();
  Settle();
  EXPECT_EQ(backend().CountOf("GET", kStatus), 2);
  Advance(0.6);
  gate->RetryCheck();
  Settle();
  EXPECT_EQ(backend().CountOf("GET", kStatus), 3);
}

TEST_F(MaintenanceVersionGateTest, AForcedUpdateKeepsTheServersMessageAndChangesOnlyTheDefaultText) {
  StatusSettings status;
  status.latestVersion = "1.0.1";
  status.updateMessage = "Versi 1.0.1 sudah keluar";
  Build(status);
  EXPECT_EQ(update.text->text, "Versi 1.0.1 sudah keluar");
  // Switched on only after the first check, so the same status is seen unforced and then forced,
  // and the server's message must survive both.
  gate->blockIfUpdateAvailable = true;
  Advance(1.1);
  gate->RetryCheck();
  Settle();
  EXPECT_EQ(Shown(), std::vector<std::string>{"update"});
  EXPECT_EQ(update.text->text, "Versi 1.0.1 sudah keluar");
  EXPECT_TRUE(log().Contains("[MaintenanceVersionGate] Showing update panel (force)."));

  // With no message from the server the forced text appears, which differs from the "Update
  // tersedia." of an unforced update.
  status.updateMessage = "";
  backend().SetStatus(status);
  Advance(1.1);
  gate->RetryCheck();
  Settle();
  EXPECT_EQ(update.text->text, "Versi game perlu diperbarui.");
  EXPECT_EQ(ready, 0);
}

TEST_F(MaintenanceVersionGateTest, AMissingPanelNeverBlocksButMaintenanceStillHolds) {
  StatusSettings status;
  status.latestVersion = "2.0";
  status.announcement = true;
  // The status asks for both an update and an announcement, and neither panel exists; each is
  // logged and passed over.
  Build(status, false, false);
  EXPECT_TRUE(log().Contains("[MaintenanceVersionGate] Update panel is not assigned."));
  EXPECT_TRUE(log().Contains("[MaintenanceVersionGate] Announcement panel is not assigned."));
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_EQ(ready, 1) << "once, however many panels are missing";

  // With maintenance on, a missing announcement panel leaves the maintenance notice up.
  const int before = ready;
  // Back to the game's own version, so no update is due. The announcement is still on from above
  // and now competes with maintenance alone.
  status.latestVersion = "1.0";
  status.maintenance = true;
  backend().SetStatus(status);
  Advance(1.1);
  gate->RetryCheck();
  Settle();
  EXPECT_EQ(Shown(), std::vector<std::string>{"maintenance"});
  EXPECT_EQ(ready, before);
}

TEST(VersionComparisonTest, DottedNumbersCompareNumberByNumber) {
  struct Case {
    const char* app;
    const char* server;
    bool update;
  };
  const Case cases[] = {
      {"1.2", "1.10", true},  {"1.2.0", "1.2", false}, {"1.2", "1.2.1", true}, {"1.2", "", false},
      {"1.2", "  ", false},   {"1.10", "1.9", false},  {"", "0.1", true},      {"1.x", "1.0", false},
      {"1..2", "1.0.2", false}, {"1.2", "1.2.0.0", false}, {"1", "99999999999", false}, {" 1. 3", "1.3", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaintenanceVersionGate::IsUpdateAvailable(c.app, c.server), c.update) << c.app << " vs " << c.server;
  }
  // Empty input gives one zero, not an empty list.
  EXPECT_EQ(MaintenanceVersionGate::ParseVersion(""), std::vector<std::int32_t>{0});
  // An empty or non-numeric part becomes 0 and keeps its place, so the 4 stays in fourth position.
  EXPECT_EQ(MaintenanceVersionGate::ParseVersion("1..a.4"), (std::vector<std::int32_t>{1, 0, 0, 4}));
}

}  // namespace
