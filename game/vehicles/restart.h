#pragma once
// Loads the active scene again on the input-action layer's restart message.

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove::Torvane {

class Restart : public Behaviour {
 public:
  void OnRestart();
};

}  // namespace palmgrove::Torvane
