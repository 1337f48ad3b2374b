// The online layer on the built-in farm against the test backend: a first launch registers
// through the username panel while the farm plays on around it, and a saved name whose backend
// stops answering quits the game after three heartbeats, saving as every quit does.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/widgets.h"
#include "game/content/game_setup.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/money_manager.h"
#include "game/player/first_person_controller.h"
#include "scenario/farm_player.h"
#include "scenario/run_binary.h"
#include "support/online_test.h"

namespace {

using engine::GameObject;
using scenario::FarmPlayer;

constexpr const char* kHeartbeat = "/api/users/heartbeat";

class OnlineRoadTest : public testing_support::OnlineTest {
 protected:
  void TypeText(const std::string& text) {
    engine::InputEvent typed;
    typed.type = engine::InputEvent::Type::Text;
    typed.name = text;
    rt().System<engine::InputSystem>().Queue(typed);
    Frame();
  }
};

TEST_F(OnlineRoadTest, AFirstLaunchRegistersThroughThePanelWhileTheFarmPlaysOn) {
  palmgrove::StartGame(rt());
  FarmPlayer me(rt());
  me.Frames(2);
  Settle();
  ASSERT_TRUE(FarmPlayer::Shows("UsernamePanel")) << "no name saved: the panel shows";
  EXPECT_TRUE(palmgrove::FirstPersonController::Instance()->IsControlEnabled()) << "it holds nobody still";
  EXPECT_TRUE(rt().System<engine::InputSystem>().cursorLocked()) << "and frees no pointer";
  EXPECT_EQ(FarmPlayer::Label("OnlineCountText"), "Online: 0");

  // The farm goes on under the panel: a step forward.
  const engine::Vector3 before = FarmPlayer::Feet();
  me.StepForward();
  EXPECT_GT(engine::Vector3::Distance(before, FarmPlayer::Feet()), 0.1f);

  me.ClickOn("UsernameInput");
  TypeText("Petani 01");
  me.ClickOn("DaftarButton");
  Settle();
  EXPECT_FALSE(FarmPlayer::Shows("UsernamePanel"));
  EXPECT_EQ(engine::PlayerPrefs::GetString("username"), "Petani 01");
  EXPECT_TRUE(backend().IsRegistered("Petani 01"));
  EXPECT_EQ(backend().CountOf("POST", kHeartbeat), 1) << "one at once";
  EXPECT_EQ(FarmPlayer::Label("OnlineCountText"), "Online: 1");
  Advance(2.1);
  EXPECT_EQ(backend().CountOf("POST", kHeartbeat), 2) << "and the loop, which looks for a name every 2 s";

  // The next launch takes the saved name: no panel, no second registration.
  RestartAfterQuit();
  palmgrove::StartGame(rt());
  Frame();
  Frame();
  EXPECT_FALSE(FarmPlayer::Shows("UsernamePanel"));
  EXPECT_EQ(backend().CountOf("POST", "/api/users/register"), 1);
  EXPECT_EQ(backend().CountOf("POST", "/api/users/offline"), 1) << "the quit said goodbye";
}

TEST_F(OnlineRoadTest, ThreeFailedHeartbeatsQuitTheFarmAndTheQuitSavesAsEveryQuitDoes) {
  SaveUsername("Petani");
  backend().FailNext(1000, 503, kHeartbeat);
  palmgrove::StartGame(rt());
  FarmPlayer me(rt());
  me.Frames(2);
  me.ClickOn("TokoButton");
  me.ClickOn("TabBibitButton");
  me.ClickOn("BeliBibitButton");
  me.ClickOn("TutupTokoButton");
  const int money = palmgrove::MoneyManager::Instance()->GetMoney();
  ASSERT_LT(money, 100000) << "a seedling was bought";

  Advance(30);
  ASSERT_TRUE(rt().quitRequested());
  EXPECT_LT(rt().time().realtimeSinceStartup, 8);
  EXPECT_EQ(backend().CountOf("POST", kHeartbeat), 4) << "three in the loop and the one sent at once";
  EXPECT_TRUE(log().Contains(
      "[PlayerOnlineHeartbeatManager] Koneksi ke server terputus (3 heartbeat gagal berturut-turut). Game ditutup."));

  // What the frame loop's owner does at a quit request.
  log().Clear();
  rt().Quit();
  EXPECT_TRUE(log().Contains("[SaveManagerPrefs] Semua data berhasil disimpan."));
  EXPECT_TRUE(log().ContainsPart("[FirstPersonController] Posisi pemain saat keluar: "));
  RestartAfterCrash();
  EXPECT_EQ(palmgrove::SecurePrefs::GetInt("uang_pemain"), money);
  EXPECT_EQ(palmgrove::SecurePrefs::GetInt("Inv_bibit_sawit"), 1);
  EXPECT_TRUE(palmgrove::SecurePrefs::HasKey(palmgrove::SaveManagerPrefs::WATER_PERCENT_KEY)) << "stored at the quit";
  EXPECT_GT(palmgrove::SecurePrefs::GetFloat(palmgrove::SaveManagerPrefs::TOTAL_PLAYTIME_SECONDS_KEY), 5.0f);
  EXPECT_EQ(backend().CountOf("POST", "/api/users/offline"), 0) << "no goodbye after a lost connection";
}

// The game binary with a saved name and no backend configured: the built-in address never
// resolves, so the three heartbeats fail at once and the game quits about 6 s in, with a clean
// exit that stores what every quit stores.
TEST(OnlineBinaryTest, ASavedNameWithoutABackendQuitsAfterThreeHeartbeatsAndSaves) {
  testing_support::TempDir dir;
  {
    engine::PlayerPrefsStore prefs(dir.path() / "prefs.sqlite");
    prefs.SetString("username", "Petani");
    ASSERT_EQ(prefs.Save(), engine::FlushResult::Stored);
  }
  const auto run = testing_support::RunPalmgrove({"--headless", "--seconds", "60", "--data-dir", dir.path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const auto lost = run.output.find(
      "warning: [PlayerOnlineHeartbeatManager] Koneksi ke server terputus (3 heartbeat gagal berturut-turut). Game "
      "ditutup.");
  ASSERT_NE(lost, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("info: [SaveManagerPrefs] Semua data berhasil disimpan.", lost), std::string::npos);
  EXPECT_NE(run.output.find("[FirstPersonController] Posisi pemain saat keluar: ", lost), std::string::npos);
  std::size_t failures = 0;
  for (std::size_t at = 0; (at = run.output.find("[PlayerOnlineHeartbeatManager] Heartbeat gagal: ", at)) != std::string::npos;
       ++at) {
    ++failures;
  }
  EXPECT_EQ(failures, 1u) << "one line for one kind of failure";
  EXPECT_NE(run.output.find("Heartbeat gagal: Couldn't resolve host name"), std::string::npos);
  EXPECT_EQ(run.output.find(".invalid"), std::string::npos) << "the address is never logged";

  engine::Runtime after(engine::RuntimeOptions{dir.path(), true});
  const float played = palmgrove::SecurePrefs::GetFloat(palmgrove::SaveManagerPrefs::TOTAL_PLAYTIME_SECONDS_KEY);
  EXPECT_GT(played, 5.5f);
  EXPECT_LT(played, 8.0f) << "quit at the third failure, not at the end of the run";
}

}  // namespace
