#pragma once
// The upgrade levels (1 to 3) of the axe, the sharpened-bamboo spear and the watering can, kept
// in the plain preference store, and what they make of the tools' level-dependent values: the
// axe's damage and swing cooldown, the spear's stab cooldown and the can's watering time.
//
// The tools ask the live manager for those values when they act, rather than the manager
// writing them into the tools: a tool keeps its own (level-1) values, which the manager takes
// once as its base values. Until the manager has applied the levels, and for a tool it holds no
// reference to, the tool works with its own values.

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class AxeTool;
class RuncingTool;
class WateringTool;

class ToolLevelManager : public Behaviour {
 public:
  enum class ToolLevel : std::int32_t { Level1 = 1, Level2 = 2, Level3 = 3 };

  static constexpr const char* KEY_AXE_LEVEL = "ToolLevel_Axe";
  static constexpr const char* KEY_RUNCING_LEVEL = "ToolLevel_Runcing";
  static constexpr const char* KEY_WATERING_LEVEL = "ToolLevel_Watering";

  // The tools in the player's hand; any may be empty.
  Ref<AxeTool> axeTool;
  Ref<RuncingTool> runcingTool;
  Ref<WateringTool> wateringTool;
  // Replaced by the stored levels on the first frame.
  ToolLevel axeLevel = ToolLevel::Level1;
  ToolLevel runcingLevel = ToolLevel::Level1;
  ToolLevel wateringLevel = ToolLevel::Level1;
  // The tools' values at level 1; taken from the tools once, before the first application.
  std::int32_t axeBaseDamage = 1;
  float axeBaseSwingCooldown = 0.5f;      // s
  float runcingBaseTusukCooldown = 0.5f;  // s
  float wateringBaseDuration = 3;         // s per tree
  bool showDebug = true;

  // The live manager, or null; every caller tests for null.
  static ToolLevelManager* Instance() { return instance_.get(); }

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Reads the three stored levels (1 when absent), clamped to 1..3.
  void LoadLevels();
  // Applies the axe's, the spear's and the can's level, in that order.
  void ApplyAllLevels();
  // Writes the three levels and flushes the store.
  void SaveLevels();
  // "axe", "runcing" or "watering" in any case: one level up (none past 3), applied and saved.
  void UpgradeTool(const std::string& toolName);

  ToolLevel GetAxeLevel() const { return axeLevel; }
  ToolLevel GetRuncingLevel() const { return runcingLevel; }
  ToolLevel GetWateringLevel() const { return wateringLevel; }
  // Level 3 → 2.0, level 2 → 1.5, anything else → 1.0.
  static float GetMultiplier(ToolLevel level);
  // Above 3 becomes 3, below 2 becomes 1.
  static ToolLevel ClampLevel(ToolLevel level);

  // What a tool works with: its own value until the levels are first applied, or when it is not
  // this manager's tool; else its base value scaled by its level (the damage rounded, halves to
  // the even neighbour).
  std::int32_t AxeDamage(const AxeTool& axe) const;
  float AxeSwingCooldown(const AxeTool& axe) const;
  float RuncingTusukCooldown(const RuncingTool& spear) const;
  float WateringDuration(const WateringTool& can) const;

 private:
  void TakeBaseValues();
  void ApplyAxeLevel();
  void ApplyRuncingLevel();
  void ApplyWateringLevel();
  // The stored levels are read before anything writes over them.
  void EnsureLoaded();

  bool baseValuesTaken_ = false;  // from then on the levels apply to the referenced tools
  bool loaded_ = false;
  static inline Ref<ToolLevelManager> instance_;
};

}  // namespace palmgrove
