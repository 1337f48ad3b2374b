#include "game/tools/tool_level_manager.h"

#include "engine/math/mathf.h"
#include "game/core/single_instance.h"

namespace palmgrove {

void ToolLevelManager::Awake() { RegisterSingleInstance(instance_, *this); }

void ToolLevelManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

float ToolLevelManager::GetMultiplier(ToolLevel level) {
  switch (level) {
    case ToolLevel::Level3:
      return 2.0f;
    case ToolLevel::Level2:
      return 1.5f;
    default:
      return 1.0f;
  }
}

ToolLevelManager::ToolLevel ToolLevelManager::ClampLevel(ToolLevel level) {
  const auto value = static_cast<std::int32_t>(level);
  if (value > 3) return ToolLevel::Level3;
  if (value < 2) return ToolLevel::Level1;
  return level;
}

std::int32_t ToolLevelManager::AxeDamage() const {
  return Mathf::RoundToInt(static_cast<float>(axeBaseDamage) * GetMultiplier(axeLevel));
}

float ToolLevelManager::AxeSwingCooldown() const { return axeBaseSwingCooldown / GetMultiplier(axeLevel); }

float ToolLevelManager::RuncingTusukCooldown() const { return runcingBaseTusukCooldown / GetMultiplier(runcingLevel); }

float ToolLevelManager::WateringDuration() const { return wateringBaseDuration / GetMultiplier(wateringLevel); }

}  // namespace palmgrove
