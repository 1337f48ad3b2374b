/*
 * Keeps a level for each of three tools in the player prefs and turns it into damage and timings.
 * The tools' own fields are not written here: their level-1 values are copied once, and each query
 * scales that copy by the current level's multiplier. UpgradeTool loads first, then steps the
 * level, reports the new values and saves. Two flags guard the order of calls, one for the copied
 * values and one for the loaded levels.
 */
#include "game/tools/tool_level_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "game/core/single_instance.h"
#include "game/tools/axe_tool.h"
#include "game/tools/runcing_tool.h"
#include "game/tools/watering_tool.h"

namespace palmgrove {

namespace {
using ToolLevel = ToolLevelManager::ToolLevel;

// As the logs name a level: "Level2".
std::string LevelName(ToolLevel level) { return "Level" + std::to_string(static_cast<std::int32_t>(level)); }

// A missing key reads as level 1, and stored numbers out of range are pulled in: 0 gives 1 and 7
// gives 3.
ToolLevel LoadLevel(const char* key) {
  return ToolLevelManager::ClampLevel(static_cast<ToolLevel>(PlayerPrefs::GetInt(key, 1)));
}

ToolLevel NextLevel(ToolLevel level) {
  return level == ToolLevel::Level3 ? level : static_cast<ToolLevel>(static_cast<std::int32_t>(level) + 1);
}

std::string Lowered(std::string text) {
  // The parameter is unsigned because tolower is undefined for most negative values, which a plain
  // char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
}  // namespace

void ToolLevelManager::Awake() { RegisterSingleInstance(instance_, *this); }

void ToolLevelManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

// Another component's first frame (the mode manager's) may have loaded and applied the levels
// already; the base values were taken then, and this gives the same values again.
void ToolLevelManager::Start() {
  TakeBaseValues();
  // Reading the store again loses no upgrade made before this frame, because UpgradeTool saves at
  // once.
  LoadLevels();
  ApplyAllLevels();
}

void ToolLevelManager::OnApplicationPause(bool paused) {
  // Saves on the way into a pause, not on the way out: a paused app may be ended without a quit
  // call.
  if (paused) SaveLevels();
}

void ToolLevelManager::OnApplicationQuit() { SaveLevels(); }

// Once only, so that they stay the tools' own level-1 values however often and in whatever order
// the levels are loaded and applied.
void ToolLevelManager::TakeBaseValues() {
  if (baseValuesTaken_) return;
  baseValuesTaken_ = true;
  if (const AxeTool* axe = axeTool.get()) {
    axeBaseDamage = axe->damage;
    axeBaseSwingCooldown = axe->swingCooldown;
  }
  if (const RuncingTool* spear = runcingTool.get()) runcingBaseTusukCooldown = spear->tusukCooldown;
  if (const WateringTool* can = wateringTool.get()) wateringBaseDuration = can->siramDuration;
}

void ToolLevelManager::LoadLevels() {
  loaded_ = true;
  axeLevel = LoadLevel(KEY_AXE_LEVEL);
  runcingLevel = LoadLevel(KEY_RUNCING_LEVEL);
  wateringLevel = LoadLevel(KEY_WATERING_LEVEL);
  if (showDebug) {
    Log::Info(Format("[ToolLevelManager] Level dimuat — Axe:{0}, Runcing:{1}, Watering:{2}", LevelName(axeLevel),
                     LevelName(runcingLevel), LevelName(wateringLevel)));
  }
}

void ToolLevelManager::EnsureLoaded() {
  if (!loaded_) LoadLevels();
}

void ToolLevelManager::ApplyAllLevels() {
  TakeBaseValues();
  ApplyAxeLevel();
  ApplyRuncingLevel();
  ApplyWateringLevel();
  if (showDebug) {
    Log::Info(Format("[ToolLevelManager] Semua level diterapkan — Axe:{0}, Runcing:{1}, Watering:{2}",
                     LevelName(axeLevel), LevelName(runcingLevel), LevelName(wateringLevel)));
  }
}

// The tools read their values from the manager; applying a level is telling what they now are.
void ToolLevelManager::ApplyAxeLevel() {
  TakeBaseValues();
  const AxeTool* axe = axeTool.get();
  if (!axe || !showDebug) return;
  Log::Info(Format("[ToolLevelManager] Axe {0}: damage={1}, cooldown={2:F2}s", LevelName(axeLevel), AxeDamage(*axe),
                   AxeSwingCooldown(*axe)));
}

void ToolLevelManager::ApplyRuncingLevel() {
  TakeBaseValues();
  const RuncingTool* spear = runcingTool.get();
  if (!spear || !showDebug) return;
  Log::Info(Format("[ToolLevelManager] Runcing {0}: tusukCooldown={1:F2}s", LevelName(runcingLevel),
                   RuncingTusukCooldown(*spear)));
}

void ToolLevelManager::ApplyWateringLevel() {
  TakeBaseValues();
  const WateringTool* can = wateringTool.get();
  if (!can || !showDebug) return;
  Log::Info(Format("[ToolLevelManager] Watering {0}: siramDuration={1:F2}s", LevelName(wateringLevel),
                   WateringDuration(*can)));
}

// Before the stored levels are read, the fields hold only their defaults: writing those would
// replace the player's levels, so they are read first.
void ToolLevelManager::SaveLevels() {
  EnsureLoaded();
  PlayerPrefs::SetInt(KEY_AXE_LEVEL, static_cast<std::int32_t>(axeLevel));
  PlayerPrefs::SetInt(KEY_RUNCING_LEVEL, static_cast<std::int32_t>(runcingLevel));
  PlayerPrefs::SetInt(KEY_WATERING_LEVEL, static_cast<std::int32_t>(wateringLevel));
  PlayerPrefs::Save();
  if (!showDebug) return;
  // The text is built now and carried by the callback, so it names the levels of this save even if
  // they change before the callback runs.
  PlayerPrefs::WhenStored(
      [line = Format("[ToolLevelManager] Level disimpan — Axe:{0}, Runcing:{1}, Watering:{2}", LevelName(axeLevel),
                     LevelName(runcingLevel), LevelName(wateringLevel))] { Log::Info(line); });
}

// A tool at level 3 stays there: it is saved all the same, and the log says it was not upgraded.
void ToolLevelManager::UpgradeTool(const std::string& toolName) {
  const std::string name = Lowered(toolName);
  // Points at the field itself, so the loading below refreshes the very value that is then raised.
  // Case does not matter: "Axe" and "AXE" both match.
  ToolLevel* level = name == "axe"        ? &axeLevel
                     : name == "runcing"  ? &runcingLevel
                     : name == "watering" ? &wateringLevel
                                          : nullptr;
  if (!level) {
    Log::Warning("[ToolLevelManager] UpgradeTool: nama alat tidak dikenal: '" + toolName + "'");
    return;
  }
  // A stored level 2 has to be in the field before the step to become 3; raising an unread default
  // would lose it.
  EnsureLoaded();
  // Asked before the step, because level 2 going to 3 and level 3 staying there look the same
  // afterwards.
  const bool atMaximum = *level == ToolLevel::Level3;
  *level = NextLevel(*level);
  if (!atMaximum) {
    if (level == &axeLevel) ApplyAxeLevel();
    if (level == &runcingLevel) ApplyRuncingLevel();
    if (level == &wateringLevel) ApplyWateringLevel();
  }
  SaveLevels();
  if (!showDebug) return;
  if (atMaximum) {
    // The name is captured by value, since the callback may run after the caller's string is gone.
    PlayerPrefs::WhenStored(
        [toolName] { Log::Info("[ToolLevelManager] '" + toolName + "' sudah di level maksimal. Level disimpan."); });
  } else {
    PlayerPrefs::WhenStored(
        [toolName] { Log::Info("[ToolLevelManager] '" + toolName + "' di-upgrade. Level baru disimpan."); });
  }
}

// One factor serves both ways: damage is multiplied by it, while cooldowns and the watering time
// are divided by it.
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

ToolLevel ToolLevelManager::ClampLevel(ToolLevel level) {
  const auto value = static_cast<std::int32_t>(level);
  if (value > 3) return ToolLevel::Level3;
  if (value < 2) return ToolLevel::Level1;
  return level;
}

std::int32_t ToolLevelManager::AxeDamage(const AxeTool& axe) const {
  // An axe other than the managed one, or a query before the base values are taken, gets its own
  // field unscaled.
  if (!baseValuesTaken_ || axeTool.get() != &axe) return axe.damage;
  // Rounding to whole damage can make two levels equal: a base of 1 gives 1, 2 (from 1.5) and 2,
  // while a base of 2 gives 2, 3 and 4.
  return Mathf::RoundToInt(static_cast<float>(axeBaseDamage) * GetMultiplier(axeLevel));
}

float ToolLevelManager::AxeSwingCooldown(const AxeTool& axe) const {
  if (!baseValuesTaken_ || axeTool.get() != &axe) return axe.swingCooldown;
  // A base of 0.5 s becomes about 0.33 s at level 2 and 0.25 s at level 3.
  return axeBaseSwingCooldown / GetMultiplier(axeLevel);
}

float ToolLevelManager::RuncingTusukCooldown(const RuncingTool& spear) const {
  if (!baseValuesTaken_ || runcingTool.get() != &spear) return spear.tusukCooldown;
  return runcingBaseTusukCooldown / GetMultiplier(runcingLevel);
}

float ToolLevelManager::WateringDuration(const WateringTool& can) const {
  if (!baseValuesTaken_ || wateringTool.get() != &can) return can.siramDuration;
  // A higher level waters faster: a base of 3 s becomes 2 s at level 2 and 1.5 s at level 3.
  return wateringBaseDuration / GetMultiplier(wateringLevel);
}

}  // namespace palmgrove
