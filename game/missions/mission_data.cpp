/*
 * Fills in and bounds a mission asset's fields, and finds or writes stored progress entries by
 * mission id.
 */
#include "game/missions/mission_data.h"

#include <cctype>

namespace palmgrove {

void MissionData::OnValidate() {
  if (missionId.empty()) {
    missionId = "mission_";
    // The name "Panen Buah 2" gives "mission_panen_buah_2". The unsigned char keeps bytes above
    // 127 valid for isspace and tolower.
    for (const unsigned char c : name) {
      missionId += std::isspace(c) ? '_' : static_cast<char>(std::tolower(c));
    }
  }
  targetProgress = Target();
  hadiahUang = Reward();
}

MissionProgressData* MissionSaveData::GetProgress(const std::string& id) {
  for (auto& entry : missionProgressList) {
    if (entry.missionId == id) return &entry;
  }
  return nullptr;
}

void MissionSaveData::SetProgress(const std::string& id, std::int32_t progress, bool claimed) {
  if (MissionProgressData* entry = GetProgress(id)) {
    entry->currentProgress = progress;
    entry->isClaimed = claimed;
    return;
  }
  // Appending may move the list, so pointers from GetProgress must not be used after it.
  missionProgressList.push_back(MissionProgressData{id, progress, claimed});
}

}  // namespace palmgrove
