// The game's stores as a player's machine treats them: a second game on the same folder, a
// quit by SIGTERM or Ctrl+C, a store another program holds locked, a folder that cannot be
// written, and a store that stops taking writes while the farm runs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "engine/input/input_system.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/text.h"
#include "game/content/game_setup.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/economy/inventory_manager.h"
#include "scenario/run_binary.h"
#include "support/store_faults.h"
#include "support/test_runtime.h"

namespace {

using testing_support::BinaryRun;
using testing_support::RunningPalmgrove;
using testing_support::RunPalmgrove;
using testing_support::TempDir;

constexpr const char* kStarted = "[SaveManagerPrefs] Instance diinisialisasi saat dibuat.";
constexpr const char* kExitLine = "[FirstPersonController] Posisi pemain saat keluar: ";
constexpr const char* kSaved = "[SaveManagerPrefs] Semua data berhasil disimpan.";

std::filesystem::path BuyOneSeedlingScript(const TempDir& dir) {
  const auto script = dir.path() / "beli.txt";
  std::ofstream(script) << "0.1 click TokoButton\n0.2 click TabBibitButton\n0.3 click BeliBibitButton\n";
  return script;
}

int StoredMoney(const std::filesystem::path& dir) {
  engine::LogCapture quiet;
  engine::Runtime store(engine::RuntimeOptions{dir, true});
  return palmgrove::SecurePrefs::GetInt("uang_pemain", -1);
}

TEST(StoresScenarioTest, ASecondGameOnTheSameDataFolderIsRefused) {
  TempDir dir;
  RunningPalmgrove first({"--headless", "--seconds", "100000", "--data-dir", dir.path().string()});
  ASSERT_TRUE(first.WaitForOutput(kStarted, 20)) << first.output();
  const BinaryRun second = RunPalmgrove({"--headless", "--seconds", "1", "--data-dir", dir.path().string()});
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_NE(second.output.find("palmgrove: another palmgrove (process " + std::to_string(first.pid()) +
                               ") is already running on the data folder '" + dir.path().string() + "'"),
            std::string::npos)
      << second.output;
  EXPECT_EQ(second.output.find(kStarted), std::string::npos) << "it stops before its game starts";
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait().exitCode, 0);
  EXPECT_EQ(RunPalmgrove({"--headless", "--seconds", "1", "--data-dir", dir.path().string()}).exitCode, 0)
      << "the folder is free once the first has quit";
}

// Both signals lead to the game's own quit: the quit callbacks (the exit line, the saver's
// save) run and the store is flushed, and the exit is a clean one.
TEST(StoresScenarioTest, SigtermAndSigintQuitCleanly) {
  for (const int signal : {SIGTERM, SIGINT}) {
    TempDir dir;
    RunningPalmgrove game({"--headless", "--seconds", "100000", "--data-dir", dir.path().string(), "--input",
                           BuyOneSeedlingScript(dir).string()});
    ASSERT_TRUE(game.WaitForOutput("[TokoManager] Berhasil membeli 1x Bibit Sawit", 20)) << game.output();
    const std::size_t before = game.output().size();
    game.Signal(signal);
    const BinaryRun run = game.Wait();
    EXPECT_EQ(run.killedBy, 0) << signal;
    EXPECT_EQ(run.exitCode, 0) << signal << run.output;
    const std::string after = run.output.substr(before);
    EXPECT_NE(after.find(kExitLine), std::string::npos) << signal << after;
    EXPECT_NE(after.find(kSaved), std::string::npos) << signal << after;
    EXPECT_EQ(StoredMoney(dir.path()), 95000) << signal;
  }
}

TEST(StoresScenarioTest, AStoreLockedByAnotherProgramStopsTheGameWithoutTouchingTheFile) {
  TempDir dir;
  ASSERT_EQ(RunPalmgrove({"--headless", "--seconds", "1", "--data-dir", dir.path().string(), "--input",
                          BuyOneSeedlingScript(dir).string()})
                .exitCode,
            0);
  const auto file = dir.path() / "prefs.sqlite";
  testing_support::OtherConnection other(file);
  ASSERT_TRUE(other.LockExclusive());
  const BinaryRun run = RunPalmgrove({"--headless", "--seconds", "1", "--data-dir", dir.path().string()});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("palmgrove: the preference store " + file.string() + " is locked by another program"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("close that program and start again"), std::string::npos) << run.output;
  other.End();
  EXPECT_EQ(testing_support::DamagedCopies(file), 0);
  EXPECT_EQ(StoredMoney(dir.path()), 95000);
}

// A folder the game may read but not write: it plays, says it could not save, and exits
// non-zero; what was stored before stays as it was.
TEST(StoresScenarioTest, AReadOnlyDataFolderIsReportedAndTheHeadlessRunExitsNonZero) {
  TempDir dir;
  ASSERT_EQ(RunPalmgrove({"--headless", "--seconds", "1", "--data-dir", dir.path().string(), "--input",
                          BuyOneSeedlingScript(dir).string()})
                .exitCode,
            0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  RunningPalmgrove game({"--headless", "--seconds", "2", "--data-dir", dir.path().string(), "--input",
                         BuyOneSeedlingScript(dir).string()},
                        {.unprivileged = true});
  const BinaryRun run = game.Wait();
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("[PlayerPrefs] Flushing the preference store"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("palmgrove: progress could not be saved to " + (dir.path() / "prefs.sqlite").string()),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find(kSaved), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[TokoManager] Berhasil membeli"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[InventoryManager] Inventory dimuat dari save. Ada data"), std::string::npos)
      << "what was stored still loads";
  EXPECT_EQ(StoredMoney(dir.path()), 95000);
}

// The farm as the player sees it when its store stops taking writes mid-game: the purchase
// shows the toast that progress is not saved, never the shop's success.
TEST(StoresScenarioTest, AStoreThatStopsTakingWritesShowsTheToastInTheFarm) {
  TempDir dir;
  engine::LogCapture log;
  engine::Runtime runtime(engine::RuntimeOptions{dir.path(), true});
  palmgrove::StartGame(runtime);
  runtime.RunFor(0.5);
  testing_support::TurnTableIntoView(dir.path() / "prefs.sqlite");
  auto click = [&](const char* name) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::Click;
    e.name = name;
    runtime.System<engine::InputSystem>().Queue(e);
    runtime.Step(1.0 / 60.0);
  };
  click("TokoButton");
  click("TabBibitButton");
  click("BeliBibitButton");
  engine::GameObject* toast = engine::GameObject::Find("NotificationText");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->GetComponent<engine::Text>()->text, palmgrove::SaveManagerPrefs::GAGAL_SIMPAN_TEXT);
  EXPECT_FALSE(log.ContainsPart("Berhasil membeli"));
  EXPECT_EQ(palmgrove::InventoryManager::Instance()->AmbilJumlah("bibit_sawit"), 1) << "the purchase stands";
  runtime.Quit();
  EXPECT_TRUE(runtime.prefs().hasUnsavedChanges());
}

}  // namespace
