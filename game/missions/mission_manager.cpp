/*
 * Keeps one list of progress entries keyed by mission id and moves it between memory and
 * PlayerPrefs as JSON. Lookups go through Entry, which loads the stored text before its first
 * search. Reports then pass through Advance, while ClaimMission marks the entry, pays, announces
 * and saves, in that order. Event handlers may call back in or change the mission list, so entries
 * are written before events are raised, and what is needed afterwards is copied or held
 * beforehand. Reports, claims and single resets are saved after their handlers have run, and only
 * with autoSave on.
 */
#include "game/missions/mission_manager.h"

#include <algorithm>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/json/json_record.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/text/format.h"
#include "game/core/audio_manager.h"
#include "game/core/single_instance.h"
#include "game/economy/money_manager.h"
#include "game/online/discord_hook_manager.h"

namespace palmgrove {

MissionManager* MissionManager::Instance() {
  if (!instance_) instance_ = FindObjectOfType<MissionManager>();
  return instance_.get();
}

void MissionManager::Awake() {
  if (!RegisterSingleInstance(instance_, *this)) return;
  // Progress that an earlier report already loaded is kept; clearing it here would lose what that
  // report added.
  if (!loaded_) saveData = MissionSaveData{};
}

void MissionManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void MissionManager::Start() { EnsureLoaded(); }

// Reports can arrive from other components' first frames before this one's: the stored progress
// is read before the first of them, so a report never saves over progress not yet loaded.
void MissionManager::EnsureLoaded() {
  if (!loaded_) LoadMissions();
}

MissionProgressData& MissionManager::Entry(const std::string& missionId) {
  // Loading comes first because it can replace saveData. The returned reference holds only until
  // the list grows or is replaced, so callers copy from it or finish with it before they raise
  // events.
  EnsureLoaded();
  if (MissionProgressData* entry = saveData.GetProgress(missionId)) return *entry;
  saveData.SetProgress(missionId, 0, false);
  return *saveData.GetProgress(missionId);
}

MissionAsset MissionManager::FindMission(const std::string& missionId) const {
  for (const auto& mission : daftarMisi) {
    if (mission && mission->missionId == missionId) return mission;
  }
  return nullptr;
}

const MissionData* MissionManager::GetMissionData(const std::string& missionId) const {
  return FindMission(missionId).get();
}

MissionProgressData MissionManager::GetProgressData(const std::string& missionId) { return Entry(missionId); }

bool MissionManager::IsMissionComplete(const std::string& missionId) {
  const MissionData* mission = GetMissionData(missionId);
  // An unknown id is answered before Entry is called, so asking about it adds no entry.
  return mission && Entry(missionId).currentProgress >= mission->Target();
}

bool MissionManager::IsMissionClaimed(const std::string& missionId) { return Entry(missionId).isClaimed; }

std::vector<MissionAsset> MissionManager::GetActiveMissions() const {
  std::vector<MissionAsset> active;
  for (const auto& mission : daftarMisi) {
    if (mission && mission->isActive) active.push_back(mission);
  }
  std::stable_sort(active.begin(), active.end(),
                   [](const MissionAsset& a, const MissionAsset& b) { return a->sortOrder < b->sortOrder; });
  return active;
}

void MissionManager::AddProgress(MissionType type, std::int32_t amount) {
  if (amount <= 0) return;
  const std::vector<MissionAsset> missions = daftarMisi;  // handlers may edit the list
  bool changed = false;
  for (const auto& mission : missions) {
    if (!mission || !mission->isActive || mission->tipeMisi != type) continue;
    if (Entry(mission->missionId).isClaimed) continue;
    // The |= does not short-circuit as || would, so missions after the first one that moved still
    // advance.
    changed |= Advance(mission, amount);
  }
  // Reports come often (walking reports every metre): only a change is worth a commit.
  if (changed && autoSave) SaveMissions();
}

void MissionManager::AddProgressById(const std::string& missionId, std::int32_t amount) {
  const MissionAsset mission = FindMission(missionId);
  if (!mission || Entry(missionId).isClaimed) return;
  if (Advance(mission, amount) && autoSave) SaveMissions();
}

// `mission` is held by value: handlers of the events below may edit the list.
bool MissionManager::Advance(MissionAsset mission, std::int64_t amount) {
  const std::int32_t target = mission->Target();
  MissionProgressData& entry = Entry(mission->missionId);
  const std::int32_t current = entry.currentProgress;
  // The sum is taken in 64 bits, so a large amount cannot overflow before the clamp. With a target
  // of 10, 8 plus 5 makes 13 and is stored as 10.
  const std::int64_t next = std::clamp<std::int64_t>(static_cast<std::int64_t>(current) + amount,
                                                     std::numeric_limits<std::int32_t>::min(), target);
  entry.currentProgress = static_cast<std::int32_t>(next);
  entry.isClaimed = false;
  // The entry may move once handlers run; only copies are used from here on.
  if (current < target && next >= target) {
    // Only the step that reaches the target gets here: going from 8 to 10 does, while a further
    // report starts at 10 and does not repeat the effects.
    PlaySfx(missionCompleteSfx);
    OnMissionComplete.Invoke();
    DiscordHookManager::SendMissionCompleteMessage(mission->judulMisi, mission->deskripsiMisi, mission->hadiahUang);
  }
  if (showDebug) Log::Info(Format("[MissionManager] {0}: {1}/{2}", mission->judulMisi, next, target));
  OnMissionProgressChanged.Invoke(mission->missionId);
  // The event above is raised even when the progress stood still; this result tells the caller
  // whether a save is due.
  return next != current;
}

void MissionManager::SetProgress(const std::string& missionId, std::int32_t value) {
  const MissionData* mission = GetMissionData(missionId);
  if (!mission) return;
  MissionProgressData& entry = Entry(missionId);
  if (entry.isClaimed) return;
  const std::int32_t before = entry.currentProgress;
  // The value replaces the progress and may lower it: with a target of 1000, 1500 is stored as
  // 1000, a following 300 as 300, and -5 as 0.
  entry.currentProgress = std::clamp(value, 0, mission->Target());
  // Compared before the event, because a handler may move the entry or change it again.
  const bool changed = entry.currentProgress != before;
  OnMissionProgressChanged.Invoke(missionId);
  if (changed && autoSave) SaveMissions();
}

bool MissionManager::ClaimMission(const std::string& missionId) {
  const MissionData* mission = GetMissionData(missionId);
  if (!mission) {
    Log::Warning("[MissionManager] Misi tidak ditemukan: " + missionId);
    return false;
  }
  const MissionProgressData progress = Entry(missionId);
  if (progress.isClaimed) {
    if (showDebug) Log::Info("[MissionManager] Misi sudah diklaim: " + mission->judulMisi);
    return false;
  }
  if (progress.currentProgress < mission->Target()) {
    if (showDebug) {
      Log::Info(Format("[MissionManager] Misi belum selesai: {0} ({1}/{2})", mission->judulMisi,
                       progress.currentProgress, mission->Target()));
    }
    return false;
  }
  MoneyManager* money = MoneyManager::Instance();
  if (!money) {
    // Nothing was paid, so the mission stays claimable for when the money comes back.
    Log::Error("[MissionManager] MoneyManager tidak ditemukan!");
    return false;
  }
  // Title and reward are copied now: handlers run by the payment may edit the mission list, and
  // `mission` is a plain pointer that does not keep the asset alive.
  const std::string title = mission->judulMisi;
  const std::int32_t reward = mission->Reward();
  // The reward and the claim reach the store in one transaction: a crash never leaves the money
  // paid and the mission still open to claim.
  PrefsBatch batch;
  // Claimed before paying, so that a handler of the money change cannot claim it twice.
  Entry(missionId).isClaimed = true;
  money->AddMoney(reward);
  if (showDebug) Log::Info(Format("[MissionManager] Hadiah +Rp {0:N0} untuk misi: {1}", reward, title));
  PlaySfx(missionClaimSfx);
  OnMissionClaimed.Invoke(missionId);
  if (autoSave) SaveMissions();
  return true;
}

void MissionManager::PlaySfx(const ClipRef& clip) const {
  if (!clip) return;
  const Camera* camera = Camera::main();
  const Vector3 at = camera ? camera->transform().position() : Vector3::zero();
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->PlayOneShot3D(clip, at, sfxVolume, 1.0f);
    return;
  }
  // Without an audio manager a temporary object plays the clip and is destroyed after the clip's
  // length.
  GameObject* go = CreateGameObject("One shot audio");
  go->transform().SetPosition(at);
  go->AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; })->PlayOneShot(clip, sfxVolume);
  Destroy(go, clip->length);
}

void MissionManager::LoadMissions() {
  // Set before reading, so that an OnMissionsLoaded handler asking for progress does not start a
  // second load. It also stays set after damaged text, which EnsureLoaded therefore does not read
  // again.
  loaded_ = true;
  if (PlayerPrefs::HasKey(SAVE_KEY)) {
    const std::string text = PlayerPrefs::GetString(SAVE_KEY);
    if (!json::FromJsonText(text, saveData)) {
      // The progress stays as it is; the next save replaces the damaged text.
      Log::Error("[MissionManager] Data misi tersimpan rusak, tidak bisa dimuat.");
      return;
    }
  } else {
    saveData = MissionSaveData{};
  }
  if (showDebug) Log::Info("[MissionManager] Misi dimuat.");
  OnMissionsLoaded.Invoke();
}

void MissionManager::SaveMissions() {
  PlayerPrefs::SetString(SAVE_KEY, json::ToJsonText(saveData, false));
  PlayerPrefs::Save();
  if (showDebug) PlayerPrefs::WhenStored([] { Log::Info("[MissionManager] Misi tersimpan."); });
}

void MissionManager::ResetMission(const std::string& missionId) {
  // A claimed mission is not skipped here: the reset reopens it, and its reward can be claimed
  // again once the target is reached.
  MissionProgressData& entry = Entry(missionId);
  entry.currentProgress = 0;
  entry.isClaimed = false;
  OnMissionProgressChanged.Invoke(missionId);
  if (autoSave) SaveMissions();
}

void MissionManager::ResetAllMissions() {
  // Marked as loaded so that a later Start or Entry does not read the store and announce the
  // missions a second time.
  loaded_ = true;
  saveData = MissionSaveData{};
  SaveMissions();
  OnMissionsLoaded.Invoke();
}

void MissionManager::ResetAllMissionProgress() {
  loaded_ = true;
  saveData.missionProgressList.clear();
  // Removes the key where ResetAllMissions stores an empty list; after either, a load finds no
  // entries.
  PlayerPrefs::DeleteKey(SAVE_KEY);
  PlayerPrefs::Save();
  Log::Info("[MissionManager] Semua progress misi telah direset!");
  OnMissionsLoaded.Invoke();
}

}  // namespace palmgrove
