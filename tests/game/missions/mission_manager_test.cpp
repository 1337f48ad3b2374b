/*
 * Feeds progress into a MissionManager and checks what comes out: money, events, sounds, log lines
 * and the text stored in PlayerPrefs. Reports by type reach the active missions of that type and
 * reports by id reach a single one; a mission at its target can then be claimed, which pays
 * through the MoneyManager. MakeManager builds the manager over the fixture's list and runs one
 * frame, so stored progress is loaded when it returns. The restart calls replace the runtime, so a
 * test has to make its managers again afterwards and sees only what had been stored.
 */
#include "game/missions/mission_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/prefs/player_prefs.h"
#include "game/core/audio_manager.h"
#include "game/economy/money_manager.h"
#include "game/missions/mission_trigger.h"
#include "support/recording_services.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::AudioManager;
using palmgrove::MissionAsset;
using palmgrove::MissionData;
using palmgrove::MissionManager;
using palmgrove::MissionTrigger;
using palmgrove::MissionType;
using palmgrove::MoneyManager;

namespace {

// The title is the id with "Misi " in front, which is the form the expected log lines use.
MissionAsset Mission(const char* id, MissionType type, int target, int reward = 10000, bool active = true,
                     int sortOrder = 0) {
  auto m = std::make_shared<MissionData>();
  m->missionId = id;
  m->judulMisi = std::string("Misi ") + id;
  m->tipeMisi = type;
  m->targetProgress = target;
  m->hadiahUang = reward;
  m->isActive = active;
  m->sortOrder = sortOrder;
  return m;
}

// A test that changes the list has to do so before MakeManager, which hands it to the manager.
class MissionManagerTest : public testing_support::RuntimeTest {
 protected:
  // Chosen to overlap: one report of planting meets two active missions with different targets and
  // an inactive one that it must pass over, while "panen" has a type to itself. The sort orders
  // differ from the list order on purpose.
  std::vector<MissionAsset> list = {
      Mission("tanam", MissionType::TanamPohonSawit, 10, 20000),
      Mission("tanam_banyak", MissionType::TanamPohonSawit, 3, 5000, true, -1),
      Mission("tanam_lama", MissionType::TanamPohonSawit, 5, 1000, false),
      Mission("panen", MissionType::PanenBuah, 4, 15000, true, 2),
  };

  // Without money no MoneyManager exists and the pointer stays as it was. The completion counter
  // is attached before the first frame and is not reset, so it adds up over several managers in
  // one test.
  MissionManager* MakeManager(bool withMoney = true) {
    if (withMoney) money = CreateGameObject("MoneyManager")->AddComponent<MoneyManager>();
    MissionManager* m = CreateGameObject("MissionManager")->AddComponent<MissionManager>([&](MissionManager& mm) {
      mm.daftarMisi = list;
      mm.showDebug = true;
      mm.missionCompleteSfx = AudioClip::Silent("misi_selesai", 0.5f);
      mm.missionClaimSfx = AudioClip::Silent("misi_klaim", 0.5f);
    });
    m->OnMissionComplete.AddListener([this] { ++completed; });
    Step();
    return m;
  }
  int Progress(MissionManager* m, const char* id) { return m->GetProgressData(id).currentProgress; }
  // Counts how often the clip was started since the runtime began, whether or not it is still
  // playing.
  int Sounds(const char* clip) { return rt().System<AudioSystem>().CountStarted(clip); }

  MoneyManager* money = nullptr;
  int completed = 0;
};

TEST_F(MissionManagerTest, ProgressClampsAtTheTargetAndCompletesOnce) {
  MissionManager* m = MakeManager();
  // One report, two outcomes: "tanam" stands at 8 of 10, while "tanam_banyak" stops at its target
  // of 3 and completes.
  m->AddProgress(MissionType::TanamPohonSawit, 8);
  EXPECT_EQ(completed, 1);  // "tanam_banyak" (target 3) completed on the way
  // 8 + 5 = 13 is cut to 10. The mission that was already full must not complete again, so the
  // count rises by one only.
  m->AddProgress(MissionType::TanamPohonSawit, 5);
  EXPECT_EQ(Progress(m, "tanam"), 10);
  EXPECT_TRUE(m->IsMissionComplete("tanam"));
  EXPECT_TRUE(log().Contains("[MissionManager] Misi tanam: 10/10"));
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(Sounds("misi_selesai"), 2);
  m->AddProgress(MissionType::TanamPohonSawit, 5);
  EXPECT_EQ(Progress(m, "tanam"), 10);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(Sounds("misi_selesai"), 2);

  // Two active missions of the type both advanced; the inactive one did not.
  EXPECT_EQ(Progress(m, "tanam_banyak"), 3);
  EXPECT_EQ(Progress(m, "tanam_lama"), 0);
  EXPECT_EQ(Progress(m, "panen"), 0);

  EXPECT_TRUE(m->ClaimMission("tanam"));
  m->AddProgressById("tanam", -4);
  // Unlike a claimed mission, one that is merely complete can be reset, and it then counts from 0
  // again: the next report brings it to 1.
  m->ResetMission("tanam_banyak");
  m->AddProgress(MissionType::TanamPohonSawit, 1);
  EXPECT_EQ(Progress(m, "tanam"), 10);  // claimed is final
  EXPECT_EQ(Progress(m, "tanam_banyak"), 1);
}

// A mission completed by a report is noticed on the Discord channel once, with its title,
// description and reward; one set to its target by SetProgress completes without effects.
TEST_F(MissionManagerTest, ACompletedMissionIsNoticedOnceWhenTheNotifierIsThere) {
  // The description is given to a copy, which then takes the original's place in the list before
  // the manager is made.
  auto panen = std::make_shared<MissionData>(*list[3]);
  panen->deskripsiMisi = "Panen 4 tandan.";
  list[3] = panen;
  auto* notifier = CreateGameObject("DiscordHookManager")->AddComponent<testing_support::RecordingNotifier>();
  MissionManager* m = MakeManager();
  m->AddProgress(MissionType::PanenBuah, 2);
  m->AddProgress(MissionType::PanenBuah, 2);
  // The mission reached 4 of 4 with the report before, so this one must not send a second notice.
  m->AddProgress(MissionType::PanenBuah, 2);
  m->SetProgress("tanam", 10);
  m->AddProgressById("tanam_lama", 5);
  // The second mission is inactive but was completed by id, so it is noticed as well. Its
  // description is empty, which leaves the two spaces before the reward.
  EXPECT_EQ(notifier->notices, (std::vector<std::string>{"mission Misi panen / Panen 4 tandan. 15000",
                                                         "mission Misi tanam_lama /  1000"}));
}

TEST_F(MissionManagerTest, ByIdReachesInactiveMissionsAndMayLowerProgress) {
  MissionManager* m = MakeManager();
  m->AddProgressById("tanam_lama", 7);
  // 7 is cut to the target of 5, which completes the mission even though it is inactive.
  EXPECT_EQ(Progress(m, "tanam_lama"), 5);
  EXPECT_EQ(completed, 1);
  m->AddProgressById("tanam_lama", -8);
  // There is no lower bound by id: 5 - 8 = -3 is kept as it is.
  EXPECT_EQ(Progress(m, "tanam_lama"), -3);
  m->AddProgressById("tidak_ada", 3);
  EXPECT_FALSE(m->GetMissionData("tidak_ada"));
  // Adding the smallest integer to -3 would wrap round to 2147483645, which the upper clamp would
  // turn into a completed mission.
  m->AddProgressById("tanam_lama", std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Progress(m, "tanam_lama"), std::numeric_limits<std::int32_t>::min());  // saturates, never wraps
}

TEST_F(MissionManagerTest, SetProgressClampsWithoutCompletionEffectsAndCanThenBeClaimed) {
  MissionManager* m = MakeManager();
  std::vector<std::string> changed;
  m->OnMissionProgressChanged.Add([&](std::string id) { changed.push_back(id); });
  // SetProgress clamps at both ends, 15 to 10 and -4 to 0, where adding by id may go below zero.
  // The change event is raised for both, even for the second mission, which was at 0 already.
  m->SetProgress("tanam", 15);
  EXPECT_EQ(Progress(m, "tanam"), 10);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Sounds("misi_selesai"), 0);
  m->SetProgress("tanam_banyak", -4);
  EXPECT_EQ(Progress(m, "tanam_banyak"), 0);
  EXPECT_EQ(changed, (std::vector<std::string>{"tanam", "tanam_banyak"}));
  // A claim depends on the progress alone, so a mission filled without the completion event can
  // still be claimed. After that SetProgress can no longer move it.
  EXPECT_TRUE(m->ClaimMission("tanam"));
  m->SetProgress("tanam", 2);
  EXPECT_EQ(Progress(m, "tanam"), 10);
}

TEST_F(MissionManagerTest, AClaimPaysOnceAndOnlyForACompletedMission) {
  MissionManager* m = MakeManager();
  std::vector<std::string> claimed;
  m->OnMissionClaimed.Add([&](std::string id) { claimed.push_back(id); });
  EXPECT_FALSE(m->ClaimMission("tidak_ada"));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[MissionManager] Misi tidak ditemukan: tidak_ada"));
  m->AddProgress(MissionType::PanenBuah, 3);
  EXPECT_FALSE(m->ClaimMission("panen"));
  EXPECT_TRUE(log().Contains("[MissionManager] Misi belum selesai: Misi panen (3/4)"));
  m->AddProgress(MissionType::PanenBuah, 1);
  EXPECT_TRUE(m->ClaimMission("panen"));
  // The starting 100000 plus the reward of 15000. The second claim is turned down and leaves the
  // sum, the event and the sound at one each.
  EXPECT_EQ(money->GetMoney(), 115000);
  EXPECT_TRUE(log().Contains("[MissionManager] Hadiah +Rp 15.000 untuk misi: Misi panen"));
  EXPECT_FALSE(m->ClaimMission("panen"));
  EXPECT_TRUE(log().Contains("[MissionManager] Misi sudah diklaim: Misi panen"));
  EXPECT_EQ(money->GetMoney(), 115000);
  EXPECT_TRUE(m->IsMissionClaimed("panen"));
  EXPECT_EQ(Progress(m, "panen"), 4);
  EXPECT_EQ(claimed, std::vector<std::string>{"panen"});
  EXPECT_EQ(Sounds("misi_klaim"), 1);
}

// Whatever instant the process dies at, the store never holds the reward paid and the mission
// still open to claim, which would pay it again.
TEST_F(MissionManagerTest, ACrashAtAnyPointOfAClaimNeverPaysTwice) {
  for (int commitsBeforeDeath = 0; commitsBeforeDeath < 4; ++commitsBeforeDeath) {
    // Each round needs an empty store and a new runtime, or the claim saved by the round before
    // would make this one fail.
    PlayerPrefs::DeleteAll();
    RestartAfterQuit();
    MissionManager* m = MakeManager();
    m->AddProgress(MissionType::PanenBuah, 4);
    // From this point the store takes the given number of commits and loses what follows. The
    // claim itself still succeeds in memory; only the restart shows what was kept.
    rt().prefs().DieAfterCommitsForTesting(commitsBeforeDeath);
    ASSERT_TRUE(m->ClaimMission("panen"));
    RestartAfterCrash();
    m = MakeManager();
    // Both outcomes are allowed, claimed with 115000 or open with 100000, but not a mixture. The
    // money and the claim therefore have to be stored together.
    EXPECT_EQ(money->GetMoney(), m->IsMissionClaimed("panen") ? 115000 : 100000) << commitsBeforeDeath;
  }
}

TEST_F(MissionManagerTest, AClaimWithoutAMoneyManagerPaysNothingAndStaysClaimable) {
  MissionManager* m = MakeManager(false);
  m->AddProgress(MissionType::PanenBuah, 4);
  EXPECT_FALSE(m->ClaimMission("panen"));
  EXPECT_TRUE(log().Has(LogLevel::Error, "[MissionManager] MoneyManager tidak ditemukan!"));
  EXPECT_FALSE(m->IsMissionClaimed("panen"));
  EXPECT_EQ(Sounds("misi_klaim"), 0);
  // The MoneyManager is looked up when the claim is made, so one that appears later is found and
  // the same mission can then be paid.
  auto* later = CreateGameObject("MoneyManager")->AddComponent<MoneyManager>();
  Step();
  EXPECT_TRUE(m->ClaimMission("panen"));
  EXPECT_EQ(later->GetMoney(), 115000);
}

TEST_F(MissionManagerTest, AClaimCannotBeRepeatedFromInsideTheMoneyChange) {
  MissionManager* m = MakeManager();
  m->AddProgress(MissionType::PanenBuah, 4);
  int paidAgain = 0;
  // The listener runs in the middle of the payment and claims the same mission again. That inner
  // call has to be refused, or the reward would be paid at least twice.
  money->OnMoneyChanged.Add([&](int) { paidAgain += m->ClaimMission("panen") ? 1 : 0; });
  EXPECT_TRUE(m->ClaimMission("panen"));
  EXPECT_EQ(paidAgain, 0);
  EXPECT_EQ(money->GetMoney(), 115000);
}

TEST_F(MissionManagerTest, ProgressSurvivesARestartAndUnknownEntriesAreKept) {
  // "misi_lama" is not in the fixture's list. Its entry has to pass through each save untouched,
  // so that a mission taken out of the list for a while does not lose its progress.
  PlayerPrefs::SetString("MissionSaveData",
                         R"({"missionProgressList":[{"missionId":"misi_lama","currentProgress":7,"isClaimed":true}]})");
  PlayerPrefs::Save();
  MissionManager* m = MakeManager();
  EXPECT_TRUE(log().Contains("[MissionManager] Misi dimuat."));
  m->AddProgress(MissionType::PanenBuah, 4);
  m->ClaimMission("panen");
  m->AddProgress(MissionType::TanamPohonSawit, 2);
  EXPECT_TRUE(log().Contains("[MissionManager] Misi tersimpan."));
  // Compared letter for letter, because stored progress depends on these names. New entries follow
  // the loaded one in the order they first moved, and "tanam_lama", which did not move, has none.
  EXPECT_EQ(PlayerPrefs::GetString("MissionSaveData"),
            R"({"missionProgressList":[{"missionId":"misi_lama","currentProgress":7,"isClaimed":true},)"
            R"({"missionId":"panen","currentProgress":4,"isClaimed":true},)"
            R"({"missionId":"tanam","currentProgress":2,"isClaimed":false},)"
            R"({"missionId":"tanam_banyak","currentProgress":2,"isClaimed":false}]})");

  // A crash gives no chance to save on the way out, so what comes back was written by the reports
  // themselves.
  RestartAfterCrash();
  m = MakeManager();
  EXPECT_EQ(Progress(m, "tanam"), 2);
  EXPECT_TRUE(m->IsMissionClaimed("panen"));
  EXPECT_FALSE(m->ClaimMission("panen"));
  EXPECT_EQ(money->GetMoney(), 115000);  // paid once, before the restart
}

TEST_F(MissionManagerTest, WithoutAutoSaveNothingIsStoredUntilSaveMissions) {
  MissionManager* m = MakeManager();
  // Switched off once the manager is running; from here on the progress lives in memory until it
  // is saved by hand.
  m->autoSave = false;
  m->AddProgress(MissionType::TanamPohonSawit, 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("MissionSaveData"));
  m->SaveMissions();
  RestartAfterCrash();
  EXPECT_EQ(Progress(MakeManager(), "tanam"), 1);
}

TEST_F(MissionManagerTest, OnlyAReportThatMovesSomeProgressIsStored) {
  MissionManager* m = MakeManager();
  m->AddProgress(MissionType::TanamPohonSawit, 0);
  // A negative report by type stores nothing, whereas the same amount by id would lower the
  // progress and be saved.
  m->AddProgress(MissionType::TanamPohonSawit, -2);
  m->AddProgress(MissionType::Merokok, 1);  // no mission of that type
  m->AddProgressById("panen", 0);
  // The mission is at 0 already, so setting it to 0 is no change worth a save.
  m->SetProgress("panen", 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("MissionSaveData"));

  m->AddProgress(MissionType::PanenBuah, 9);  // completes "panen" at 4
  ASSERT_TRUE(PlayerPrefs::HasKey("MissionSaveData"));
  // From here on nothing moves: a completed mission stays at its target, a claimed one is skipped.
  PlayerPrefs::SetString("MissionSaveData", "unchanged");
  m->AddProgress(MissionType::PanenBuah, 1);
  m->AddProgressById("panen", 3);
  m->SetProgress("panen", 4);
  ASSERT_TRUE(m->ClaimMission("panen"));
  // The text is a marker that any save would overwrite. The claim just did so, as it has to be
  // stored, so the marker is planted again.
  PlayerPrefs::SetString("MissionSaveData", "unchanged");
  m->AddProgress(MissionType::PanenBuah, 1);
  m->AddProgressById("panen", 1);
  EXPECT_EQ(PlayerPrefs::GetString("MissionSaveData"), "unchanged");
  EXPECT_EQ(Progress(m, "panen"), 4);
  m->AddProgressById("panen_tidak_ada", 1);
  EXPECT_EQ(PlayerPrefs::GetString("MissionSaveData"), "unchanged");
}

TEST_F(MissionManagerTest, AReportBeforeTheManagersFirstFrameKeepsTheStoredProgress) {
  PlayerPrefs::SetString("MissionSaveData",
                         R"({"missionProgressList":[{"missionId":"tanam","currentProgress":6,"isClaimed":false}]})");
  PlayerPrefs::Save();
  // Made by hand and not through MakeManager, which would run the first frame before the trigger
  // exists.
  MissionManager* m = CreateGameObject("MissionManager")->AddComponent<MissionManager>([&](MissionManager& mm) {
    mm.daftarMisi = list;
  });
  // Another component's first frame may run first and report at once.
  GameObject* hook = CreateGameObject("Hook");
  hook->AddComponent<MissionTrigger>([](MissionTrigger& t) { t.triggerOnEnable = true; });
  Step();
  // 6 stored and 1 reported. If the report were applied before the stored progress is read, it
  // would be lost or would be saved as 1 over the 6.
  EXPECT_EQ(Progress(m, "tanam"), 7);
  RestartAfterCrash();
  EXPECT_EQ(Progress(MakeManager(), "tanam"), 7);
}

TEST_F(MissionManagerTest, DamagedStoredProgressIsReportedAndReplacedByTheNextSave) {
  // Cut off in the middle of an entry, as an incomplete write would leave it. The manager starts
  // from zero and stays usable, and the next save puts valid text in its place.
  PlayerPrefs::SetString("MissionSaveData", "{\"missionProgressList\":[{\"missionId\":");
  PlayerPrefs::Save();
  MissionManager* m = MakeManager();
  EXPECT_TRUE(log().Has(LogLevel::Error, "[MissionManager] Data misi tersimpan rusak, tidak bisa dimuat."));
  EXPECT_EQ(Progress(m, "tanam"), 0);
  m->AddProgress(MissionType::TanamPohonSawit, 1);
  RestartAfterCrash();
  EXPECT_EQ(Progress(MakeManager(), "tanam"), 1);
}

TEST_F(MissionManagerTest, ResetsEmptyTheProgressAndTheStore) {
  MissionManager* m = MakeManager();
  int loads = 0;
  // Attached after MakeManager has loaded once, so the 2 below counts just the two resets.
  m->OnMissionsLoaded.Add([&] { ++loads; });
  m->AddProgress(MissionType::TanamPohonSawit, 4);
  m->ResetAllMissions();
  // The two resets leave different traces: this one stores an empty list, the other removes the
  // key altogether.
  EXPECT_EQ(PlayerPrefs::GetString("MissionSaveData"), R"({"missionProgressList":[]})");
  m->AddProgress(MissionType::TanamPohonSawit, 4);
  m->ResetAllMissionProgress();
  EXPECT_TRUE(log().Contains("[MissionManager] Semua progress misi telah direset!"));
  EXPECT_FALSE(PlayerPrefs::HasKey("MissionSaveData"));
  EXPECT_EQ(loads, 2);
  RestartAfterCrash();
  m = MakeManager();
  EXPECT_EQ(Progress(m, "tanam"), 0);
  // Starting up with nothing stored must not write anything either.
  EXPECT_FALSE(PlayerPrefs::HasKey("MissionSaveData"));
}

TEST_F(MissionManagerTest, ActiveMissionsAreSortedBySortOrderKeepingListOrderAmongEquals) {
  list.push_back(Mission("jual", MissionType::JualBuah, 1, 0, true, 0));
  MissionManager* m = MakeManager();
  std::vector<std::string> ids;
  for (const auto& mission : m->GetActiveMissions()) ids.push_back(mission->missionId);
  // "tanam" and "jual" share the order 0 and stay as listed, so the sort has to be stable.
  // "tanam_lama" is inactive and left out.
  EXPECT_EQ(ids, (std::vector<std::string>{"tanam_banyak", "tanam", "jual", "panen"}));
}

TEST_F(MissionManagerTest, SoundsPlayThroughThePoolOrAsAOneShotAtTheCamera) {
  MissionManager* m = MakeManager();
  m->AddProgress(MissionType::PanenBuah, 4);
  ASSERT_EQ(Sounds("misi_selesai"), 1);
  // With no AudioManager the sound gets a temporary object of its own, which goes once the clip of
  // 0.5 s is over.
  EXPECT_NE(GameObject::Find("One shot audio"), nullptr);
  RunFor(0.6);
  EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);

  // From now on sounds go through the manager, and the claim needs no frame in between to find it.
  CreateGameObject("AudioManager")->AddComponent<AudioManager>();
  m->sfxVolume = 0.4f;
  m->ClaimMission("panen");
  const auto& played = rt().System<AudioSystem>().history().back();
  EXPECT_EQ(played.clip, "misi_klaim");
  EXPECT_EQ(played.sourceObject, "AudioManager");
  EXPECT_FLOAT_EQ(played.volume, 0.4f);
}

TEST_F(MissionManagerTest, AnEmptyIdIsNamedAfterTheAssetAndNumbersKeptInRange) {
  MissionData data;
  data.name = "Capai Day 5";
  data.targetProgress = 0;
  data.hadiahUang = -10;
  // The id is the asset's name in lower case with underscores for spaces and "mission_" in front.
  // The target is raised to at least 1 and the reward to at least 0.
  data.OnValidate();
  EXPECT_EQ(data.missionId, "mission_capai_day_5");
  EXPECT_EQ(data.targetProgress, 1);
  EXPECT_EQ(data.hadiahUang, 0);
}

}  // namespace
