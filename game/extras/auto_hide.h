#pragma once
// Hides its object a while after the object's first frame, counted on game time.

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class AutoHide : public Behaviour {
 public:
  float hideDelay = 3;  // s of game time

  void Start() override;
};

}  // namespace palmgrove
