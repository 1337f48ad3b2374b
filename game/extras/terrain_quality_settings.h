#pragma once
// On its first frame, sets the active terrain's tree, detail and ground-mesh distances from the
// engine's quality level (0 to 5; another level changes nothing). Without an active terrain it
// says so and does nothing.

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class TerrainQualitySettings : public Behaviour {
 public:
  void Start() override;

  // Applies the settings of `qualityLevel` to the active terrain; false when nothing changed.
  static bool Apply(int qualityLevel);
};

}  // namespace palmgrove
