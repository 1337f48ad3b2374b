/*
 * Passes scene events on to the mission manager, by mission type or by one mission's id. The entry
 * points end in Report, which returns false only when there is no manager.
 */
#include "game/missions/mission_trigger.h"

#include "engine/log/log.h"
#include "game/missions/mission_manager.h"

namespace palmgrove {

void MissionTrigger::Start() {
  if (triggerOnStart) TriggerMission();
}

void MissionTrigger::OnEnable() {
  if (triggerOnEnable) TriggerMission();
}

void MissionTrigger::TriggerMission() {
  if (!Report(progressAmount)) Log::Warning("[MissionTrigger] MissionManager tidak ditemukan!");
}

void MissionTrigger::TriggerMission(std::int32_t amount) { Report(amount); }

bool MissionTrigger::Report(std::int32_t amount) {
  MissionManager* manager = MissionManager::Instance();
  if (!manager) return false;
  if (missionIdOverride.empty()) {
    manager->AddProgress(tipeMisi, amount);
  } else {
    manager->AddProgressById(missionIdOverride, amount);
  }
  // Raised once the report is handed over, even if no mission moved, as with an amount of 0.
  onProgressAdded.Invoke();
  return true;
}

}  // namespace palmgrove
