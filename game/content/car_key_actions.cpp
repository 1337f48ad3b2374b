/*
 * Polls the car's keys once a frame and forwards each press to the driving or light controller, as
 * long as the driving controller exists and is active and enabled.
 */
#include "game/content/car_key_actions.h"

#include "engine/input/input_system.h"
#include "game/vehicles/torvane_car_controller.h"
#include "game/vehicles/torvane_light_controller.h"

namespace palmgrove {

void CarKeyActions::Update() {
  Torvane::TorvaneCarController* driven = car.get();
  if (!driven || !driven->isActiveAndEnabled()) return;
  if (Input::GetKeyDown(engineKey)) driven->OnStartCar();
  Torvane::TorvaneLightController* l = lights.get();
  // The engine key is handled above this check, so it works without a light controller.
  if (!l) return;
  if (Input::GetKeyDown(lowBeamKey)) l->OnLowBeamLight();
  if (Input::GetKeyDown(highBeamKey)) l->OnHighBeamLight();
  if (Input::GetKeyDown(leftSignalKey)) l->OnLeftTurnSignal();
  if (Input::GetKeyDown(rightSignalKey)) l->OnRightTurnSignal();
  if (Input::GetKeyDown(hazardKey)) l->OnHazardLights();
}

}  // namespace palmgrove
