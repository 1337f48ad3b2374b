#pragma once
// Lets the scene report mission progress: on its first frame, each time it is enabled, or when
// a hook calls TriggerMission.

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"
#include "game/missions/mission_data.h"

namespace palmgrove {

class MissionTrigger : public Behaviour {
 public:
  MissionType tipeMisi = MissionType::TanamPohonSawit;
  std::int32_t progressAmount = 1;
  std::string missionIdOverride;  // when set, only that mission advances
  bool triggerOnStart = false;
  bool triggerOnEnable = false;
  WiredEvent<> onProgressAdded;

  void Start() override;
  void OnEnable() override;

  // Reports progressAmount; warns when the scene has no mission manager.
  void TriggerMission();
  // Reports `amount`; silent when the scene has no mission manager.
  void TriggerMission(std::int32_t amount);

 private:
  bool Report(std::int32_t amount);
};

}  // namespace palmgrove
