// Username registration against the test backend through the real HTTP client: a saved name is
// taken without a request, a submitted one is sent trimmed and the server's form of it is kept,
// every refusal and failure tells the player its own text, and the presence heartbeat and the
// ban check hear of the accepted name.

#include "game/online/username_register_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/core/notification_ui.h"
#include "game/online/player_online_heartbeat_manager.h"
#include "support/online_test.h"
#include "support/recording_services.h"

namespace {

using namespace engine;
using palmgrove::PlayerOnlineHeartbeatManager;
using palmgrove::UsernameRegisterClient;

constexpr const char* kRegister = "/api/users/register";
constexpr const char* kHeartbeat = "/api/users/heartbeat";

// Holds one scene with the client, the objects it talks to, and lists of what it announced. A
// restart does not empty those lists, so a test that builds twice clears them itself.
class UsernameRegisterClientTest : public testing_support::OnlineTest {
 protected:
  // Builds the client last, because it is given the input field and the panel as it is added. The
  // listeners are attached before the first frame runs, since a saved name is announced during
  // that frame and would be missed otherwise. The configure callback runs after the field and
  // panel are assigned, so it may use them.
  void Build(const std::function<void(UsernameRegisterClient&)>& configure = {}, bool panelShown = false) {
    GameObject* toast = CreateGameObject("Notification");
    toastText = toast->AddComponent<Text>();
    toast->AddComponent<palmgrove::NotificationUI>([&](palmgrove::NotificationUI& n) { n.notifText = toastText; });
    panel = CreateGameObject("UsernamePanel");
    panel->SetActive(panelShown);
    input = CreateGameObject("UsernameInput")->AddComponent<InputField>();
    presence = CreateGameObject("PlayerOnlineHeartbeatManager")
                   ->AddComponent<PlayerOnlineHeartbeatManager>([](PlayerOnlineHeartbeatManager& m) {
                     // Starting by itself is switched off, so that the heartbeats a test counts
                     // come from the client handing over an accepted name.
                     m.autoStart = false;
                     m.autoRefreshOnlineCount = false;
                   });
    banChecker = CreateGameObject("BanChecker")->AddComponent<testing_support::RecordingBanChecker>();
    client = CreateGameObject("UsernameRegisterClient")->AddComponent<UsernameRegisterClient>([&](UsernameRegisterClient& c) {
      c.usernameInput = input;
      c.usernamePanel = panel;
      if (configure) configure(c);
    });
    client->OnRegistered.AddListener([this](const std::string& name) { registered.push_back(name); });
    client->OnError.AddListener([this](const std::string& message) { errors.push_back(message); });
    Frame();  // the first frame
  }

  // Goes the player's way, through the field and the Submit that reads it. It settles before
  // returning, so a test can check the outcome on the next line.
  void Type(const std::string& name) {
    input->SetText(name);
    client->Submit();
    Settle();
  }

  // Comparing the whole list checks the number of heartbeats and the name in each of them at once.
  std::vector<std::string> HeartbeatBodies() {
    std::vector<std::string> bodies;
    for (const auto& r : Sent("POST", kHeartbeat)) bodies.push_back(r.request.body);
    return bodies;
  }

  // Build sets these pointers anew each time. The two lists below are only appended to.
  Text* toastText = nullptr;
  GameObject* panel = nullptr;
  InputField* input = nullptr;
  PlayerOnlineHeartbeatManager* presence = nullptr;
  testing_support::RecordingBanChecker* banChecker = nullptr;
  UsernameRegisterClient* client = nullptr;
  std::vector<std::string> registered;
  std::vector<std::string> errors;
};

TEST_F(UsernameRegisterClientTest, ASavedNameIsTakenWithoutARequestAndTheOthersAreTold) {
  // The spaces around the name show who trims: the listeners and the ban checker receive it as
  // saved, while the heartbeat carries it trimmed.
  SaveUsername("  Petani 01 ");
  // The panel starts shown, so finding it inactive afterwards proves that the client hid it.
  Build({}, true);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(registered, std::vector<std::string>{"  Petani 01 "}) << "announced as it was saved";
  EXPECT_EQ(banChecker->initialized, std::vector<std::string>{"  Petani 01 "}) << "the checker trims it itself";
  // The loop starts with its heartbeat, and one more goes at once.
  EXPECT_EQ(HeartbeatBodies(), std::vector<std::string>(2, R"({"username":"Petani 01"})"));
  EXPECT_TRUE(presence->isRunning());
  EXPECT_EQ(backend().CountOf("POST", kRegister), 0) << "a saved name is never sent again";
}

TEST_F(UsernameRegisterClientTest, ASubmittedNameGoesTrimmedAndTheServersFormOfItIsKept) {
  // Lowercasing makes the server's form differ from the sent one: "  Petani 01 " goes out as
  // "Petani 01" and is kept as "petani 01". Without it, a client that saved its own text would
  // pass as well.
  backend().SetNamesLowercased(true);
  // Here the panel starts hidden, so the client itself must have activated it.
  Build();
  EXPECT_TRUE(panel->activeSelf()) << "no name yet: the panel shows";
  EXPECT_TRUE(registered.empty());
  Type("  Petani 01 ");

  const auto sent = Sent("POST", kRegister);
  ASSERT_EQ(sent.size(), 1u);
  // The email and password fields are present as empty strings rather than left out, and the exact
  // comparison fixes their order too.
  EXPECT_EQ(sent[0].request.body, R"({"username":"Petani 01","email":"","password":""})");
  EXPECT_EQ(sent[0].request.contentType, "application/json");
  EXPECT_EQ(SavedUsername(), "petani 01");
  EXPECT_EQ(registered, std::vector<std::string>{"petani 01"});
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(errors.empty());
  // The heartbeat gets the server's lowercase form, so presence is reported under the same name
  // that was saved.
  EXPECT_EQ(HeartbeatBodies(), std::vector<std::string>(2, R"({"username":"petani 01"})"));
  EXPECT_EQ(banChecker->initialized, std::vector<std::string>{"petani 01"});

  RestartAfterQuit();
  EXPECT_EQ(SavedUsername(), "petani 01") << "flushed at once";
}

TEST_F(UsernameRegisterClientTest, APositiveAnswerWithoutDataKeepsTheSubmittedName) {
  Build();
  // The answer is positive but names no user, so the client has nothing to adopt and falls back to
  // the name it sent.
  backend().AnswerNext(kRegister, 200, R"({"ok":true})");
  Type("Petani 01");
  EXPECT_EQ(SavedUsername(), "Petani 01");
  EXPECT_EQ(registered, std::vector<std::string>{"Petani 01"});
}

TEST_F(UsernameRegisterClientTest, EveryRefusalAndFailureTellsThePlayerItsOwnText) {
  // With an error status, a known code picks its own text, matched letter for letter, and an
  // unknown code gives the general refusal. An error status without a readable code counts as a
  // connection failure. With status 200 the code is not consulted: unless the body says ok, the
  // player is asked to try again, even when it holds USERNAME_TAKEN.
  const struct {
    const char* what;
    std::function<void(test_backend::TestBackend&)> arrange;
    const char* name;
    const char* message;
  } cases[] = {
      {"409 USERNAME_TAKEN", [](auto& b) { b.AnswerNext(kRegister, 409, R"({"ok":false,"error":"USERNAME_TAKEN"})"); },
       "Petani", "Username sudah digunakan."},
      {"a name taken before in other letters", [](auto& b) { b.AddPlayer("Pemanen"); }, "pemanen",
       "Username sudah digunakan."},
      {"USERNAME_REQUIRED", [](auto& b) { b.AnswerNext(kRegister, 400, R"({"ok":false,"error":"USERNAME_REQUIRED"})"); },
       "Petani", "Username wajib diisi."},
      {"longer than the server allows", [](auto& b) { b.SetMaxUsernameLength(5); }, "Petani Sawit", "Username terlalu panjang."},
      {"another code", [](auto& b) { b.AnswerNext(kRegister, 422, R"({"ok":false,"error":"BAD_CHARACTERS"})"); },
       "Petani", "Registrasi gagal."},
      {"a code in other letters", [](auto& b) { b.AnswerNext(kRegister, 409, R"({"ok":false,"error":"username_taken"})"); },
       "Petani", "Registrasi gagal."},
      {"an HTML page with 502", [](auto& b) { b.AnswerHtmlNext(1, 502); }, "Petani", "Tidak dapat terhubung ke server."},
      {"a failure without a code", [](auto& b) { b.AnswerNext(kRegister, 500, R"({"ok":false})"); },
       "Petani", "Tidak dapat terhubung ke server."},
      {"an HTML page with 200", [](auto& b) { b.AnswerHtmlNext(1, 200); }, "Petani", "Registrasi gagal. Coba lagi."},
      {"200 with ok false", [](auto& b) { b.AnswerNext(kRegister, 200, R"({"ok":false,"error":"USERNAME_TAKEN"})"); },
       "Petani", "Registrasi gagal. Coba lagi."},
      {"200 with no body", [](auto& b) { b.AnswerNext(kRegister, 200, ""); }, "Petani", "Registrasi gagal. Coba lagi."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh scene, so a toast or a panel state left by the case before cannot
    // satisfy the checks.
    RestartAfterCrash();
    registered.clear();
    errors.clear();
    Build();
    // One case lowers the limit to 5, which the six letters of "Petani" would exceed in the cases
    // after it. The reset has to come before arrange, or it would undo that case's own limit.
    backend().SetMaxUsernameLength(20);
    c.arrange(backend());
    Type(c.name);
    // The toast and the error event must carry the same text, so a listener learns exactly what
    // the player reads.
    EXPECT_EQ(toastText->text, c.message);
    EXPECT_EQ(errors, std::vector<std::string>{c.message});
    EXPECT_TRUE(panel->activeSelf()) << "the panel stays for another try";
    EXPECT_EQ(SavedUsername(), "<none>");
    EXPECT_TRUE(registered.empty());
    EXPECT_TRUE(banChecker->initialized.empty());
  }
}

TEST_F(UsernameRegisterClientTest, AnUnreachableServerIsToldEachTimeAndLoggedOnce) {
  Build();
  // Stopping comes after Build, so the submits themselves are what meets the dead server.
  backend().Stop();
  // Three attempts separate the two rules: the player hears of each failure, while the log
  // receives a single line for all three.
  for (int i = 0; i < 3; ++i) Type("Petani");
  EXPECT_EQ(errors, std::vector<std::string>(3, "Tidak dapat terhubung ke server."));
  EXPECT_EQ(toastText->text, "Tidak dapat terhubung ke server.");
  EXPECT_EQ(log().CountPart("[UsernameRegisterClient] Registrasi tidak sampai ke server: "), 1);
  EXPECT_TRUE(log().Contains("[UsernameRegisterClient] Registrasi tidak sampai ke server: Couldn't connect to server"));
  EXPECT_EQ(log().CountPart(backend().baseUrl().substr(7)), 0) << "the address is never logged";
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(UsernameRegisterClientTest, ABlankNameIsRefusedAtHomeAndASecondSubmitWaitsForNothing) {
  Build();
  // Three spaces trim to nothing. The refusal uses the same text as the server's
  // USERNAME_REQUIRED, but no request leaves the client.
  Type("   ");
  EXPECT_EQ(errors, std::vector<std::string>{"Username wajib diisi."});
  EXPECT_EQ(backend().CountOf("POST", kRegister), 0);

  // The delay keeps the first request open while the next two submits arrive. With an instant
  // answer they could count as new registrations.
  backend().SetDelay(std::chrono::milliseconds(200));
  client->Submit("Petani");
  EXPECT_TRUE(client->requestInFlight());
  client->Submit("Pemanen");  // ignored: one request at a time
  // The Submit that reads the field must respect the open request just as the one that takes a
  // name does.
  input->SetText("Lain");
  client->Submit();
  Settle();
  // One request after settling shows that the later submits were dropped, not queued until the
  // first had finished.
  EXPECT_EQ(backend().CountOf("POST", kRegister), 1);
  EXPECT_EQ(registered, std::vector<std::string>{"Petani"});
  EXPECT_FALSE(client->requestInFlight());
}

TEST_F(UsernameRegisterClientTest, WithoutTheSkipASavedNameIsNeitherAnnouncedNorHidden) {
  SaveUsername("Petani");
  // With the skip off, the client leaves the panel as it finds it. It is tried shown here and
  // hidden below, since either state alone could also come from a client that forces it.
  Build([](UsernameRegisterClient& c) { c.skipIfUsernameSaved = false; }, true);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(registered.empty());
  EXPECT_TRUE(banChecker->initialized.empty());
  EXPECT_TRUE(HeartbeatBodies().empty());

  RestartAfterCrash();
  registered.clear();
  Build([](UsernameRegisterClient& c) { c.skipIfUsernameSaved = false; }, false);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(UsernameRegisterClientTest, SubmitOnStartSendsTheFieldsTextOnTheFirstFrame) {
  // The text is set while the client is being configured, so it is already in the field when the
  // first frame submits it. No Submit call is made by the test.
  Build([](UsernameRegisterClient& c) {
    c.submitOnStart = true;
    c.usernameInput->SetText("Petani");
  });
  Settle();
  EXPECT_EQ(backend().CountOf("POST", kRegister), 1);
  EXPECT_EQ(SavedUsername(), "Petani");
}

}  // namespace
