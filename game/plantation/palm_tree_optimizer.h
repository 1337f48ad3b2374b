#pragma once
// The tree culling service, one per scene: twice a second it shows the palms near the player and
// hides those far away (each through its PalmTreeLOD), keeping them in a grid of chunks so that a
// pass touches only the trees around the player. The settings panel writes its cullingDistance.
//
// The passes come with tree culling; until then no scene holds one and every palm stays shown.

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PalmTreeOptimizer : public Behaviour {
 public:
  float cullingDistance = 50;  // metres within which trees show; 20..200

  // The service in the scene, or null.
  static PalmTreeOptimizer* Instance();
};

}  // namespace palmgrove
