/*
 * Covers the saver that gathers item counts, money, water level and tool levels into one write of
 * the preference store, and its static functions for fruit, vitals and day count. Tests call it
 * directly or let game time, a pause or quitting trigger it, then look at the log and the store.
 * RestartAfterCrash stands between writing and reading wherever a value must have reached the
 * disk. A live manager's value and the stored one can differ, and many tests set only one of the
 * two to show which way the data went.
 */
#include "game/core/save_manager_prefs.h"

#include <gtest/gtest.h>

#include "engine/prefs/player_prefs.h"
#include "engine/ui/text.h"
#include "game/core/notification_ui.h"
#include "game/core/secure_prefs.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/money_manager.h"
#include "game/tools/tool_level_manager.h"
#include "game/tools/watering_tool.h"
#include "support/store_faults.h"
#include "support/recording_services.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::InventoryManager;
using palmgrove::ItemData;
using palmgrove::MoneyManager;
using palmgrove::SaveManagerPrefs;
using palmgrove::SecurePrefs;

namespace {

// Logged once for each successful save, so counting it counts the saves.
constexpr const char* kSaved = "[SaveManagerPrefs] Semua data berhasil disimpan.";

class SaveManagerPrefsTest : public testing_support::RuntimeTest {
 protected:
  // A scene with the saver, an item store with one seedling item and money that is only
  // stored when someone saves it.
  void BuildScene(const std::function<void(SaveManagerPrefs&)>& init = {}) {
    // No frame runs in here. Callers step once when the managers must have started, and one test
    // leaves that out on purpose.
    BuildScope build;
    saver = CreateGameObject("SaveManagerPrefs")->AddComponent<SaveManagerPrefs>([&](SaveManagerPrefs& s) {
      // Lets a test set the saver's options while it is being created, before its first frame
      // starts the periodic save.
      if (init) init(s);
    });
    auto bibit = std::make_shared<ItemData>();
    bibit->itemId = "bibit_sawit";
    inventory = CreateGameObject("InventoryManager")->AddComponent<InventoryManager>([&](InventoryManager& i) {
      i.daftarItem = {bibit};
    });
    money = CreateGameObject("MoneyManager")->AddComponent<MoneyManager>([](MoneyManager& m) {
      m.autoSaveSaatBerubah = false;
    });
  }

  // All three stay null until BuildScene is called; tests of the static functions do without it.
  // After RestartAfterCrash the tests read the store and not these pointers.
  SaveManagerPrefs* saver = nullptr;
  InventoryManager* inventory = nullptr;
  MoneyManager* money = nullptr;
};

TEST_F(SaveManagerPrefsTest, WithoutStoredDataEverythingLoadsAsItsDefault) {
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 0);
  // The -1 values show that the load writes every output, even when nothing is stored.
  float stamina = -1, hunger = -1, power = -1;
  int level = -1;
  SaveManagerPrefs::LoadPlayerStats(stamina, hunger, level, power);
  EXPECT_EQ(stamina, 0);
  EXPECT_EQ(hunger, 0);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(power, 1.0f);
  EXPECT_FALSE(SaveManagerPrefs::HasSavedPlayerStats());
  double seconds = -1;
  int day = -1;
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(day, 0);
}

TEST_F(SaveManagerPrefsTest, TheFirstCallMakesTheSaverAndItsLogsFollow) {
  // No saver exists yet, so this static call has to create one before it can store anything.
  SaveManagerPrefs::SaveFruitCount(4);
  EXPECT_EQ(FindObjectsOfType<SaveManagerPrefs>().size(), 1u);
  const auto lines = log().Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "[SaveManagerPrefs] Instance dibuat otomatis.");
  EXPECT_EQ(lines[2], "[SaveManagerPrefs] Jumlah buah disimpan: 4");
  EXPECT_NE(GameObject::Find("SaveManagerPrefs"), nullptr);

  // A second saver placed afterwards removes its own object.
  Ref<GameObject> second(CreateGameObject("SecondSaver"));
  second->AddComponent<SaveManagerPrefs>();
  Step();
  EXPECT_FALSE(second);
  EXPECT_TRUE(log().Contains("[SaveManagerPrefs] Instance duplikat dihancurkan."));
}

TEST_F(SaveManagerPrefsTest, FruitCountRaisesItsEventAfterTheFlushEveryTime) {
  std::vector<int> seen;
  const Subscription sub = SaveManagerPrefs::OnFruitCountChanged.Add([&](int n) {
    // The count is already flushed when handlers run.
    EXPECT_EQ(SecurePrefs::GetInt("jumlah_buah"), n);
    seen.push_back(n);
  });
  SaveManagerPrefs::SaveFruitCount(3);
  // The same count again still raises the event: handlers hear about every save, not only about
  // changes.
  SaveManagerPrefs::SaveFruitCount(3);
  // The event is static and outlives this test, while the handler holds a reference to the local
  // list, so it must be removed here.
  SaveManagerPrefs::OnFruitCountChanged.Remove(sub);
  EXPECT_EQ(seen, (std::vector<int>{3, 3}));
  RestartAfterCrash();
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 3);
  SecurePrefs::SetInt("jumlah_buah", -2);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), -2);  // returned unchanged
}

TEST_F(SaveManagerPrefsTest, DaySystemFloorsAtZero) {
  SaveManagerPrefs::SaveDaySystem(-5.0, -2);
  double seconds = -1;
  int day = -1;
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(day, 0);
  // These negative values bypass SaveDaySystem, so the floor has to be applied on loading too.
  SecurePrefs::SetFloat("total_waktu_main_detik", -30.0f);
  SecurePrefs::SetInt("jumlah_hari_berjalan", -4);
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(day, 0);
  SaveManagerPrefs::SaveDaySystem(1805.5, 2);
  RestartAfterCrash();
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  EXPECT_DOUBLE_EQ(seconds, 1805.5);
  EXPECT_EQ(day, 2);
  // 200 hours and a sixtieth of a second come back as they went in, where a float would keep
  // only 720000.0.
  SaveManagerPrefs::SaveDaySystem(720000.016667, 16000);
  RestartAfterCrash();
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  EXPECT_DOUBLE_EQ(seconds, 720000.016667);
  // A value a float store wrote reads back just the same.
  SecurePrefs::SetFloat("total_waktu_main_detik", 1805.5f);
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  EXPECT_DOUBLE_EQ(seconds, 1805.5);
}

TEST_F(SaveManagerPrefsTest, VitalsRoundTripResetAndTamperedStamina) {
  SaveManagerPrefs::SavePlayerStats(55.5f, 20.25f, 3, 1.4f);
  // The log rounds to one decimal and writes a comma, so 20.25 shows as 20,3, while the stored
  // value below is still 20.25.
  EXPECT_TRUE(log().Contains(
      "[SaveManagerPrefs] Stats pemain disimpan: stamina=55,5, lapar/haus=20,3, levelKekuatan=3, dayaKekuatan=1,4"));
  RestartAfterCrash();
  float stamina = 0, hunger = 0, power = 0;
  int level = 0;
  SaveManagerPrefs::LoadPlayerStats(stamina, hunger, level, power);
  EXPECT_FLOAT_EQ(stamina, 55.5f);
  EXPECT_FLOAT_EQ(hunger, 20.25f);
  EXPECT_EQ(level, 3);
  EXPECT_FLOAT_EQ(power, 1.4f);

  // Plain text is put under the key that SecurePrefs uses. The key exists, so stats count as
  // saved, but the value cannot be read back and stamina loads as 0.
  PlayerPrefs::SetString(SecurePrefs::ObfuscateKey("stamina_pemain"), "dirusak");
  EXPECT_TRUE(SaveManagerPrefs::HasSavedPlayerStats());
  SaveManagerPrefs::LoadPlayerStats(stamina, hunger, level, power);
  EXPECT_EQ(stamina, 0);

  SaveManagerPrefs::ResetPlayerStats();
  EXPECT_FALSE(SaveManagerPrefs::HasSavedPlayerStats());
  EXPECT_TRUE(log().Contains("[SaveManagerPrefs] Stats pemain direset."));
  SaveManagerPrefs::LoadPlayerStats(stamina, hunger, level, power);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(power, 1.0f);
}

TEST_F(SaveManagerPrefsTest, InformationLinesFollowTheSaversDebugFlag) {
  SaveManagerPrefs::Instance()->showDebug = false;
  // Instance() has just created the saver, which logs. Clearing leaves only what the two calls
  // below write.
  log().Clear();
  SaveManagerPrefs::SaveFruitCount(1);
  SaveManagerPrefs::LoadFruitCount();
  EXPECT_TRUE(log().entries().empty());
}

TEST_F(SaveManagerPrefsTest, ASaveIsOneTransaction) {
  BuildScene();
  Step();
  inventory->TambahItem("bibit_sawit", 4);
  money->SetMoney(61000);
  // Taken after both changes, so commits they may cause themselves are not counted against the
  // save.
  const int commits = rt().prefs().commitCount();
  saver->Save();
  EXPECT_EQ(rt().prefs().commitCount(), commits + 1);
}

// A store that cannot write never hears "saved": the player sees a toast instead, whoever's
// write it was.
TEST_F(SaveManagerPrefsTest, WhenTheStoreCannotWriteThePlayerIsToldAndNothingSaysSaved) {
  BuildScene();
  GameObject* toastObject = CreateGameObject("Notification");
  Text* toast = toastObject->AddComponent<Text>();
  toastObject->AddComponent<palmgrove::NotificationUI>([&](palmgrove::NotificationUI& n) { n.notifText = toast; });
  Step();
  // From here on writes to the store fail. It comes after the first frame so that the scene starts
  // up normally.
  testing_support::TurnTableIntoView(dataDir() / "prefs.sqlite");
  inventory->TambahItem("bibit_sawit", 4);
  // Leaves only the lines of the save itself for the checks below.
  log().Clear();
  saver->Save();
  EXPECT_EQ(toast->text, SaveManagerPrefs::GAGAL_SIMPAN_TEXT);
  EXPECT_EQ(log().Count(kSaved), 0);
  EXPECT_FALSE(log().ContainsPart("[InventoryManager] Inventory disimpan."));
  EXPECT_TRUE(log().ContainsPart("[PlayerPrefs] Flushing the preference store"));

  // Emptied so that the second failed write has to set the message again.
  toast->text.clear();
  SaveManagerPrefs::SaveFruitCount(3);
  EXPECT_EQ(toast->text, SaveManagerPrefs::GAGAL_SIMPAN_TEXT);
  EXPECT_FALSE(log().ContainsPart("[SaveManagerPrefs] Jumlah buah disimpan"));
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 3);  // kept in memory all the same
}

TEST_F(SaveManagerPrefsTest, SaveWritesTheItemCountsAndTheMoneyAndFlushes) {
  BuildScene();
  Step();
  inventory->TambahItem("bibit_sawit", 4);
  money->SetMoney(61000);
  log().Clear();
  saver->Save();
  EXPECT_TRUE(log().ContainsPart("[InventoryManager] Inventory disimpan. Checksum: "));
  EXPECT_EQ(log().Lines().back(), kSaved);
  RestartAfterCrash();
  // An item's count is stored under "Inv_" followed by its itemId.
  EXPECT_EQ(SecurePrefs::GetInt("Inv_bibit_sawit"), 4);
  EXPECT_TRUE(SecurePrefs::HasKey("Inv_Checksum"));
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 61000);
  EXPECT_FALSE(SecurePrefs::HasKey("persen_air_penyiram"));  // no watering can in the scene
}

TEST_F(SaveManagerPrefsTest, EverySaveAlsoQueuesTheMoneyForTheServer) {
  auto* client = CreateGameObject("UserStatsSyncClient")->AddComponent<testing_support::RecordingStatsClient>();
  BuildScene();
  Step();
  money->SetMoney(61000);
  // Drops whatever the start and SetMoney queued, so the list holds one entry for each save that
  // follows.
  client->queued.clear();
  saver->Save();
  // With the default interval of 60 s exactly one periodic save falls into this time, which makes
  // two entries with the direct one.
  RunFor(61);  // the periodic save
  EXPECT_EQ(client->queued, (std::vector<std::int32_t>{61000, 61000}));
}

TEST_F(SaveManagerPrefsTest, SaveWritesTheLiveCansWaterLevel) {
  BuildScene();
  auto* can = CreateGameObject("Penyiram")->AddComponent<palmgrove::WateringTool>();
  Step();
  // Set on the live can only; the save has to fetch it from there.
  can->currentWaterPercent = 62.5f;
  saver->Save();
  RestartAfterCrash();
  EXPECT_FLOAT_EQ(SecurePrefs::GetFloat("persen_air_penyiram", -1), 62.5f);
}

TEST_F(SaveManagerPrefsTest, TheSaverSavesEveryIntervalOfGameTimeAndWhenPausedOrQuitting) {
  BuildScene([](SaveManagerPrefs& s) { s.autoSaveInterval = 0; });  // held at the editor's 10 s minimum
  Step();
  EXPECT_TRUE(log().Contains("[SaveManagerPrefs] Auto-save aktif setiap 10 detik."));
  // The two runs enclose the 10 s mark, at 9.9 s and 10.1 s.
  RunFor(9.9);
  EXPECT_EQ(log().Count(kSaved), 0);
  // Money does not save itself in this scene, so the 5000 found in the store below can only come
  // from the periodic save.
  money->SetMoney(5000);
  RunFor(0.2);
  EXPECT_EQ(log().Count(kSaved), 1);
  EXPECT_TRUE(log().Contains("[SaveManagerPrefs] Auto-save selesai."));
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 5000);

  // Game time stopped: no periodic save.
  rt().time().timeScale = 0;
  // Twenty frames of 1 s are twice the interval, yet none of it counts as game time.
  StepFrames(20, 1.0);
  EXPECT_EQ(log().Count(kSaved), 1);
  rt().SetApplicationPaused(true);
  EXPECT_EQ(log().Count(kSaved), 2);
  rt().SetApplicationPaused(false);
  // Resuming saves nothing; only going into the pause does.
  EXPECT_EQ(log().Count(kSaved), 2);
  rt().Quit();
  EXPECT_EQ(log().Count(kSaved), 3);
}

// The tool levels ride with every save of the saver: the periodic one every 60 s of game time,
// on pause and at exit, in the same single transaction.
TEST_F(SaveManagerPrefsTest, TheSaverWritesTheToolLevelsEveryMinuteOnPauseAndAtExit) {
  using Level = palmgrove::ToolLevelManager::ToolLevel;
  constexpr const char* kLevelsSaved = "[ToolLevelManager] Level disimpan — Axe:Level2, Runcing:Level1, Watering:Level3";
  BuildScene();
  auto* levels = CreateGameObject("ToolLevelManager")->AddComponent<palmgrove::ToolLevelManager>();
  Step();
  EXPECT_TRUE(log().Contains("[SaveManagerPrefs] Auto-save aktif setiap 60 detik."));
  levels->axeLevel = Level::Level2;  // changed without saving
  levels->wateringLevel = Level::Level3;
  RunFor(59.5);
  // The changed levels are still only in memory at 59.5 s; the next run crosses the 60 s mark.
  EXPECT_FALSE(PlayerPrefs::HasKey("ToolLevel_Axe"));
  const int commits = rt().prefs().commitCount();
  RunFor(1);
  EXPECT_EQ(rt().prefs().commitCount(), commits + 1) << "the levels in the saver's one transaction";
  EXPECT_EQ(PlayerPrefs::GetInt("ToolLevel_Axe"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("ToolLevel_Runcing"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("ToolLevel_Watering"), 3);
  EXPECT_EQ(log().Count(kLevelsSaved), 1);
  RunFor(60);
  // The levels are written and logged again at 120 s although none has changed since.
  EXPECT_EQ(log().Count(kLevelsSaved), 2);

  levels->axeLevel = Level::Level3;
  rt().SetApplicationPaused(true);  // the saver and the level manager itself
  EXPECT_EQ(PlayerPrefs::GetInt("ToolLevel_Axe"), 3);
  // Two equal lines for one pause, since both objects react to it. Quitting below gives two more,
  // told apart by the new Runcing level.
  EXPECT_EQ(log().Count("[ToolLevelManager] Level disimpan — Axe:Level3, Runcing:Level1, Watering:Level3"), 2);
  rt().SetApplicationPaused(false);
  levels->runcingLevel = Level::Level2;
  rt().Quit();
  EXPECT_EQ(log().Count("[ToolLevelManager] Level disimpan — Axe:Level3, Runcing:Level2, Watering:Level3"), 2);
  RestartAfterCrash();
  EXPECT_EQ(PlayerPrefs::GetInt("ToolLevel_Runcing"), 2);
}

TEST_F(SaveManagerPrefsTest, WithoutAToolLevelManagerNoLevelIsWritten) {
  BuildScene();
  Step();
  saver->Save();
  // The keys must be missing altogether, not written with the default level 1.
  EXPECT_FALSE(PlayerPrefs::HasKey("ToolLevel_Axe"));
  EXPECT_FALSE(PlayerPrefs::HasKey("ToolLevel_Watering"));
}

TEST_F(SaveManagerPrefsTest, WithoutAutoSaveItSavesOnlyOnRequestPauseAndExit) {
  BuildScene([](SaveManagerPrefs& s) { s.autoSaveAktif = false; });
  // Long enough for two saves at the default 60 s interval.
  RunFor(130);
  EXPECT_EQ(log().Count(kSaved), 0);
  EXPECT_FALSE(log().ContainsPart("Auto-save aktif"));
  rt().SetApplicationPaused(true);
  EXPECT_EQ(log().Count(kSaved), 1);
}

TEST_F(SaveManagerPrefsTest, ASaveBeforeTheFirstFrameKeepsTheStoredItemsAndMoney) {
  // Stored before the scene exists, as if by an earlier session.
  SecurePrefs::SetInt("uang_pemain", 42000);
  SecurePrefs::SetInt("Inv_bibit_sawit", 6);
  BuildScene();
  // Paused at once, before any component had its first frame.
  rt().SetApplicationPaused(true);
  // The save does run and report success, so it must leave alone the values that the managers have
  // not loaded yet, instead of storing their starting ones over them.
  EXPECT_EQ(log().Count(kSaved), 1);
  RestartAfterCrash();
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 42000);
  EXPECT_EQ(SecurePrefs::GetInt("Inv_bibit_sawit"), 6);
}

TEST_F(SaveManagerPrefsTest, LoadReadsTheItemCountsTheMoneyAndTheToolLevelsBack) {
  auto* client = CreateGameObject("UserStatsSyncClient")->AddComponent<testing_support::RecordingStatsClient>();
  BuildScene();
  auto* levels = CreateGameObject("ToolLevelManager")->AddComponent<palmgrove::ToolLevelManager>();
  Step();
  // The start may already have asked for the server's money, so only the increase is checked.
  const std::size_t downloads = client->downloads.size();
  // The managers have had their first frame by now, so these new values reach them only if Load
  // reads the store again.
  SecurePrefs::SetInt("uang_pemain", 77000);
  SecurePrefs::SetInt("Inv_bibit_sawit", 2);
  PlayerPrefs::SetInt("ToolLevel_Runcing", 3);
  saver->Load();
  EXPECT_EQ(money->GetMoney(), 77000);
  EXPECT_EQ(inventory->AmbilJumlah("bibit_sawit"), 2);
  EXPECT_EQ(client->downloads.size(), downloads + 1) << "then the server's money";
  EXPECT_EQ(levels->GetRuncingLevel(), palmgrove::ToolLevelManager::ToolLevel::Level3);
  EXPECT_TRUE(log().Contains("[ToolLevelManager] Semua level diterapkan — Axe:Level1, Runcing:Level3, Watering:Level1"));
  EXPECT_EQ(log().Lines().back(), "[SaveManagerPrefs] Semua data berhasil dimuat.");
}

}  // namespace
