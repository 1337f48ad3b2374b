#include "game/core/save_manager_prefs.h"

#include <gtest/gtest.h>

#include "engine/prefs/player_prefs.h"
#include "game/core/secure_prefs.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::SaveManagerPrefs;
using palmgrove::SecurePrefs;

namespace {

class SaveManagerPrefsTest : public testing_support::RuntimeTest {};

TEST_F(SaveManagerPrefsTest, WithoutStoredDataEverythingLoadsAsItsDefault) {
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 0);
  float stamina = -1, hunger = -1, power = -1;
  int level = -1;
  SaveManagerPrefs::LoadPlayerStats(stamina, hunger, level, power);
  EXPECT_EQ(stamina, 0);
  EXPECT_EQ(hunger, 0);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(power, 1.0f);
  EXPECT_FALSE(SaveManagerPrefs::HasSavedPlayerStats());
  float seconds = -1;
  int day = -1;
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(day, 0);
}

TEST_F(SaveManagerPrefsTest, TheFirstCallMakesTheSaverAndItsLogsFollow) {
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
  SaveManagerPrefs::SaveFruitCount(3);
  SaveManagerPrefs::OnFruitCountChanged.Remove(sub);
  EXPECT_EQ(seen, (std::vector<int>{3, 3}));
  RestartAfterCrash();
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 3);
  SecurePrefs::SetInt("jumlah_buah", -2);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), -2);  // returned unchanged
}

TEST_F(SaveManagerPrefsTest, DaySystemFloorsAtZero) {
  SaveManagerPrefs::SaveDaySystem(-5.0f, -2);
  float seconds = -1;
  int day = -1;
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(day, 0);
  SecurePrefs::SetFloat("total_waktu_main_detik", -30.0f);
  SecurePrefs::SetInt("jumlah_hari_berjalan", -4);
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(day, 0);
  SaveManagerPrefs::SaveDaySystem(1805.5f, 2);
  RestartAfterCrash();
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  EXPECT_FLOAT_EQ(seconds, 1805.5f);
  EXPECT_EQ(day, 2);
}

TEST_F(SaveManagerPrefsTest, VitalsRoundTripResetAndTamperedStamina) {
  SaveManagerPrefs::SavePlayerStats(55.5f, 20.25f, 3, 1.4f);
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
  log().Clear();
  SaveManagerPrefs::SaveFruitCount(1);
  SaveManagerPrefs::LoadFruitCount();
  EXPECT_TRUE(log().entries().empty());
}

}  // namespace
