#pragma once
// Lifts the frame cap 3 s of game time after its first frame: no vertical sync, 120 frames a
// second, in place of whatever cap the performance settings set before.

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class FPS_Test : public Behaviour {  // NOLINT(readability-identifier-naming): the scene's name
 public:
  void Start() override;
};

}  // namespace palmgrove
