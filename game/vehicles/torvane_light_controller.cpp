/*
 * Switches the car's light groups and keeps just enough state to make the beam, signal and hazard
 * inputs act as toggles. Beam messages are decided by currentBeam, which the beam methods update
 * after setting their groups. Signals and hazards share the two turn groups, so a new choice stops
 * the running blinker, records its flags and then starts its own loop. Hazards take priority: turn
 * signals are ignored until they are off.
 */
#include "game/vehicles/torvane_light_controller.h"

#include "engine/routines/routine.h"

namespace palmgrove::Torvane {

void TorvaneLightController::Start() { AllLightsOff(); }

void TorvaneLightController::SetLight(const LightGroup& group, bool on) {
  for (const Ref<GameObject>& light : group) {
    // An entry whose reference yields null is skipped, so the rest of the group still switches.
    if (GameObject* go = light.get()) go->SetActive(on);
  }
}

// --- Beams ----------------------------------------------------------------------------------

void TorvaneLightController::AllBeamsOff() {
  for (const LightGroup* group :
       {&lowBeamHeadlights, &lowBeamSpotlights, &rearLights, &highBeamHeadlights, &highBeamSpotlights}) {
    SetLight(*group, false);
  }
  currentBeam = LightBeam::off;
}

void TorvaneLightController::LowBeamOn() {
  SetLight(lowBeamHeadlights, true);
  SetLight(lowBeamSpotlights, true);
  SetLight(rearLights, true);
  SetLight(highBeamHeadlights, false);
  SetLight(highBeamSpotlights, false);
  currentBeam = LightBeam::low;
}

void TorvaneLightController::HighBeamOn() {
  SetLight(lowBeamHeadlights, true);
  SetLight(rearLights, true);
  SetLight(highBeamHeadlights, true);
  SetLight(highBeamSpotlights, true);
  SetLight(lowBeamSpotlights, false);
  currentBeam = LightBeam::high;
}

void TorvaneLightController::OnLowBeamLight() {
  // From high beam this message turns the beams off rather than dipping to low; low beam is
  // reached from off.
  if (currentBeam == LightBeam::off) {
    LowBeamOn();
  } else {
    AllBeamsOff();
  }
}

void TorvaneLightController::OnHighBeamLight() {
  if (currentBeam == LightBeam::high) {
    AllBeamsOff();
  } else {
    HighBeamOn();
  }
}

void TorvaneLightController::AllLightsOff() {
  AllBeamsOff();
  for (const LightGroup* group : {&reverseLights, &leftTurnLights, &rightTurnLights, &brakeLights, &handbrakeLight}) {
    SetLight(*group, false);
  }
}

// --- Turn signals and hazards -----------------------------------------------------------------

void TorvaneLightController::StopBlinking() {
  // A blinker stopped mid-phase would leave its lamps lit, so both sides are switched off
  // afterwards. Blink has no exit condition and relies on being stopped here.
  StopAllCoroutines();
  SetLight(leftTurnLights, false);
  SetLight(rightTurnLights, false);
}

void TorvaneLightController::OnLeftTurnSignal() { TurnSignal(leftTurnActive, rightTurnActive, leftTurnLights); }
void TorvaneLightController::OnRightTurnSignal() { TurnSignal(rightTurnActive, leftTurnActive, rightTurnLights); }

// The same side again stops its blinker; the other side switches over.
void TorvaneLightController::TurnSignal(bool& thisSide, bool& otherSide, const LightGroup& group) {
  if (hazardLightsActive) return;
  StopBlinking();
  otherSide = false;
  // With left blinking, a right signal clears left and turns right from false to true, which
  // starts its loop; a second right signal turns it false and both sides stay dark.
  thisSide = !thisSide;
  if (thisSide) StartCoroutine(Blink(&group));
}

void TorvaneLightController::OnHazardLights() {
  StopBlinking();
  leftTurnActive = rightTurnActive = false;
  hazardLightsActive = !hazardLightsActive;
  if (hazardLightsActive) StartCoroutine(BlinkHazards());
}

// The pointer is used again after each wait, so the group has to outlive the coroutine; TurnSignal
// is given member groups for that.
Routine TorvaneLightController::Blink(const LightGroup* group) {
  while (true) {
    SetLight(*group, true);
    co_await WaitForSeconds{lightBlinkDelay};
    SetLight(*group, false);
    co_await WaitForSeconds{lightBlinkDelay};
  }
}

Routine TorvaneLightController::BlinkHazards() {
  while (hazardLightsActive) {
    SetLight(leftTurnLights, true);
    SetLight(rightTurnLights, true);
    co_await WaitForSeconds{lightBlinkDelay};
    SetLight(leftTurnLights, false);
    SetLight(rightTurnLights, false);
    co_await WaitForSeconds{lightBlinkDelay};
  }
}

}  // namespace palmgrove::Torvane
