#pragma once
// On its first frame, sets the active terrain's tree, detail and ground-mesh distances from the
// quality level (0 to 5; another level changes nothing): the preset the performance settings
// applied (0 "Paling Kentang" to 4 "Ultra"), else the engine's level. When the player applies
// another preset, the terrain follows. Without an active terrain it says so and does nothing.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"
#include "game/settings/performance_manager.h"

namespace palmgrove {

class TerrainQualitySettings : public Behaviour {
 public:
  void Start() override;
  void OnDestroy() override;

  // Applies the settings of `qualityLevel` to the active terrain; false when nothing changed.
  static bool Apply(int qualityLevel);
  // The level in force now.
  static int CurrentQualityLevel();

 private:
  Ref<PerformanceManager> settings;
  Subscription presetChanged = 0;
};

}  // namespace palmgrove
