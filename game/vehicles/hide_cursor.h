#pragma once
// Hides the mouse pointer and locks it to the window's centre when created.

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove::Torvane {

class HideCursor : public Behaviour {
 public:
  void Awake() override;
};

}  // namespace palmgrove::Torvane
