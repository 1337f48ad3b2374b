#pragma once
// Every mission's progress: reports from the rest of the game advance the missions of their
// type, a mission that reaches its target is completed (a sound and the editor-wired event),
// and a claim pays its reward once. The progress is kept as JSON text in the plain store.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"
#include "game/missions/mission_data.h"

namespace palmgrove {

class MissionManager : public Behaviour {
 public:
  static constexpr const char* SAVE_KEY = "MissionSaveData";

  std::vector<MissionAsset> daftarMisi;
  bool autoSave = true;
  bool showDebug = false;
  ClipRef missionCompleteSfx;
  ClipRef missionClaimSfx;
  float sfxVolume = 1;

  Event<std::string> OnMissionProgressChanged;  // mission id
  Event<std::string> OnMissionClaimed;          // mission id
  Event<> OnMissionsLoaded;
  WiredEvent<> OnMissionComplete;

  // The registered manager, else the first one in the scene (remembered); none without one.
  static MissionManager* Instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Advances every active, unclaimed mission of the type; 0 or less does nothing. Progress is
  // stored when some mission's progress moved.
  void AddProgress(MissionType type, std::int32_t amount);
  // Advances one mission, active or not; a negative amount lowers its progress.
  void AddProgressById(const std::string& missionId, std::int32_t amount);
  // Sets one unclaimed mission's progress, clamped to 0..target, without completion effects.
  void SetProgress(const std::string& missionId, std::int32_t value);
  // Pays the reward of a completed, unclaimed mission; false when nothing was paid.
  bool ClaimMission(const std::string& missionId);

  const MissionData* GetMissionData(const std::string& missionId) const;
  // The progress entry (made with progress 0, unclaimed, when absent).
  MissionProgressData GetProgressData(const std::string& missionId);
  bool IsMissionComplete(const std::string& missionId);
  bool IsMissionClaimed(const std::string& missionId);
  // The active missions, smallest sortOrder first (list order among equals).
  std::vector<MissionAsset> GetActiveMissions() const;

  void LoadMissions();
  void SaveMissions();
  void ResetMission(const std::string& missionId);
  void ResetAllMissions();
  void ResetAllMissionProgress();

 private:
  MissionAsset FindMission(const std::string& missionId) const;
  MissionProgressData& Entry(const std::string& missionId);
  // Whether the progress moved.
  bool Advance(MissionAsset mission, std::int64_t amount);
  void PlaySfx(const ClipRef& clip) const;
  void EnsureLoaded();

  MissionSaveData saveData;
  bool loaded_ = false;
  static inline Ref<MissionManager> instance_;
};

}  // namespace palmgrove
