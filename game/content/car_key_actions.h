#pragma once
// The farm car's input-action layer on the keyboard: while the player drives the car (its
// controller is enabled) these keys send the car's messages. L low beam, K high beam, Q and E
// the left and right turn signals, H the hazard lights, O the engine off and on (I opens the
// food bag).

#include "engine/core/behaviour.h"
#include "engine/input/key_code.h"
#include "game/engine_aliases.h"

namespace palmgrove {

namespace Torvane {
class TorvaneCarController;
class TorvaneLightController;
}  // namespace Torvane

class CarKeyActions : public Behaviour {
 public:
  Ref<Torvane::TorvaneCarController> car;
  Ref<Torvane::TorvaneLightController> lights;
  KeyCode lowBeamKey = KeyCode::L;
  KeyCode highBeamKey = KeyCode::K;
  KeyCode leftSignalKey = KeyCode::Q;
  KeyCode rightSignalKey = KeyCode::E;
  KeyCode hazardKey = KeyCode::H;
  KeyCode engineKey = KeyCode::O;

  void Update() override;
};

}  // namespace palmgrove
