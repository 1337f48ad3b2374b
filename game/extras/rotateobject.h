#pragma once
// Spins its object about its own vertical axis, from a random start angle.

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class Rotateobject : public Behaviour {
 public:
  float speed = 0;  // degrees per second

  void Start() override;
  void Update() override;
};

}  // namespace palmgrove
