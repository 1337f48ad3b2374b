#pragma once
// Flushes the preference store when the application pauses or quits, so the settings (and every
// other small value written since the last flush) reach the disk.

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PerformanceSettingsSaver : public Behaviour {
 public:
  bool autoSaveOnQuit = true;
  bool autoSaveOnPause = true;

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};

}  // namespace palmgrove
