/*
 * Flushes only values already placed in the preference store, on pause and on quit, so a panel
 * control changed but not applied is not kept.
 */
#include "game/settings/performance_settings_saver.h"

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"

namespace palmgrove {

void PerformanceSettingsSaver::OnApplicationPause(bool paused) {
  if (!paused || !autoSaveOnPause) return;
  PlayerPrefs::Save();
  Log::Info("[PerformanceSettingsSaver] Auto-saved on pause.");
}

void PerformanceSettingsSaver::OnApplicationQuit() {
  if (!autoSaveOnQuit) return;
  PlayerPrefs::Save();
  Log::Info("[PerformanceSettingsSaver] Auto-saved on quit.");
}

}  // namespace palmgrove
