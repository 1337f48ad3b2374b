/*
 * Start schedules one callback that writes both values into the current quality settings; it
 * captures nothing from the component.
 */
#include "game/extras/fps_test.h"

#include "engine/render/quality_settings.h"

namespace palmgrove {

void FPS_Test::Start() {
  Invoke(
      [] {
        QualitySettings& quality = QualitySettings::Current();
        quality.vSyncCount = 0;
        quality.targetFrameRate = 120;
      },
      3);
}

}  // namespace palmgrove
