#include "game/missions/mission_trigger_helper.h"

#include <cmath>

#include "engine/core/object.h"
#include "game/missions/mission_manager.h"

namespace palmgrove {

namespace {
// Metres walked but not reported yet, for the manager they were walked under.
struct WalkedDistance {
  engine::Ref<MissionManager> manager;
  double metres = 0;
};
WalkedDistance& Walked() {
  static WalkedDistance walked;
  return walked;
}
}  // namespace

void MissionTriggerHelper::TriggerKumpulkanUang(std::int32_t balance) {
  MissionManager* manager = MissionManager::Instance();
  if (!manager) return;
  const std::vector<MissionAsset> missions = manager->daftarMisi;
  for (const auto& mission : missions) {
    if (mission && mission->isActive && mission->tipeMisi == MissionType::KumpulkanUang) {
      manager->SetProgress(mission->missionId, balance);
    }
  }
}

void MissionTriggerHelper::TriggerJalanKaki(float metres) {
  MissionManager* manager = MissionManager::Instance();
  if (!manager || !std::isfinite(metres) || metres <= 0) return;
  WalkedDistance& walked = Walked();
  if (walked.manager.get() != manager) walked = WalkedDistance{manager, 0};
  walked.metres += metres;
  const double whole = std::floor(walked.metres);
  if (whole < 1) return;
  walked.metres -= whole;
  // A single frame never covers anything near 2^31 metres; the cap only keeps the cast sound.
  manager->AddProgress(MissionType::JalanKaki, static_cast<std::int32_t>(std::fmin(whole, 1e9)));
}

void MissionTriggerHelper::TriggerSiramTanaman(std::int32_t count) {
  if (MissionManager* manager = MissionManager::Instance()) manager->AddProgress(MissionType::SiramTanaman, count);
}

}  // namespace palmgrove
