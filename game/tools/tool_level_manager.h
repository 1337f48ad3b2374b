#pragma once
// The upgrade levels (1 to 3) of the axe, the sharpened-bamboo spear and the watering can, and
// what they make of the tools' level-dependent values. The tools ask the live manager for
// those values when they act and keep their own level-1 values while the scene has none.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class ToolLevelManager : public Behaviour {
 public:
  enum class ToolLevel : std::int32_t { Level1 = 1, Level2 = 2, Level3 = 3 };

  static constexpr const char* KEY_AXE_LEVEL = "ToolLevel_Axe";
  static constexpr const char* KEY_RUNCING_LEVEL = "ToolLevel_Runcing";
  static constexpr const char* KEY_WATERING_LEVEL = "ToolLevel_Watering";

  ToolLevel axeLevel = ToolLevel::Level1;
  ToolLevel runcingLevel = ToolLevel::Level1;
  ToolLevel wateringLevel = ToolLevel::Level1;
  // The tools' values at level 1.
  std::int32_t axeBaseDamage = 1;
  float axeBaseSwingCooldown = 0.5f;      // s
  float runcingBaseTusukCooldown = 0.5f;  // s
  float wateringBaseDuration = 3;         // s per tree
  bool showDebug = true;

  // The live manager, or null; every caller tests for null.
  static ToolLevelManager* Instance() { return instance_.get(); }

  void Awake() override;
  void OnDestroy() override;

  ToolLevel GetAxeLevel() const { return axeLevel; }
  ToolLevel GetRuncingLevel() const { return runcingLevel; }
  ToolLevel GetWateringLevel() const { return wateringLevel; }
  // Level 3 → 2.0, level 2 → 1.5, anything else → 1.0.
  static float GetMultiplier(ToolLevel level);
  // Above 3 becomes 3, below 2 becomes 1.
  static ToolLevel ClampLevel(ToolLevel level);

  // The level-dependent values at the current levels.
  std::int32_t AxeDamage() const;  // base × multiplier, halves to the even neighbour
  float AxeSwingCooldown() const;
  float RuncingTusukCooldown() const;
  float WateringDuration() const;

 private:
  static inline Ref<ToolLevelManager> instance_;
};

}  // namespace palmgrove
