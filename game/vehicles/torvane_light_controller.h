#pragma once
// The car's lights as groups of objects switched on and off: low and high beams with their
// spotlights and rear lights, brake, reverse and handbrake lights, the turn signals (both sides
// together are the hazard lights, blinking on game time) and any other lights such as the
// interior light. The car controller switches the state lights; the beams, signals and hazards
// answer the input-action layer's messages.

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "game/engine_aliases.h"

namespace palmgrove::Torvane {

enum class LightBeam : std::int32_t { off = 0, low = 1, high = 2 };

class TorvaneLightController : public Behaviour {
 public:
  using LightGroup = std::vector<Ref<GameObject>>;

  LightBeam currentBeam = LightBeam::off;
  LightGroup lowBeamHeadlights;
  LightGroup highBeamHeadlights;
  LightGroup lowBeamSpotlights;
  LightGroup highBeamSpotlights;
  LightGroup rearLights;
  LightGroup brakeLights;
  LightGroup handbrakeLight;
  LightGroup reverseLights;
  LightGroup leftTurnLights;
  LightGroup rightTurnLights;
  LightGroup miscLights;
  float lightBlinkDelay = 0.5f;  // s of each on and each off phase of a blinker

  void Start() override;

  // Used by the car controller. AllLightsOff leaves the misc lights and a running blinker alone.
  void AllLightsOff();
  void BrakeLightsOn() { SetLight(brakeLights, true); }
  void BrakeLightsOff() { SetLight(brakeLights, false); }
  void ReverseLightsOn() { SetLight(reverseLights, true); }
  void ReverseLightsOff() { SetLight(reverseLights, false); }
  void HandbrakeLightOn() { SetLight(handbrakeLight, true); }
  void HandbrakeLightOff() { SetLight(handbrakeLight, false); }
  void MiscLightsOn() { SetLight(miscLights, true); }
  void MiscLightsOff() { SetLight(miscLights, false); }

  // Messages of the input-action layer.
  void OnLowBeamLight();
  void OnHighBeamLight();
  void OnLeftTurnSignal();
  void OnRightTurnSignal();
  void OnHazardLights();

  bool LeftTurnActive() const { return leftTurnActive; }
  bool RightTurnActive() const { return rightTurnActive; }
  bool HazardLightsActive() const { return hazardLightsActive; }

 private:
  static void SetLight(const LightGroup& group, bool on);
  void AllBeamsOff();
  void LowBeamOn();
  void HighBeamOn();
  void TurnSignal(bool& thisSide, bool& otherSide, const LightGroup& group);
  void StopBlinking();
  Routine Blink(const LightGroup* group);
  Routine BlinkHazards();

  bool leftTurnActive = false;
  bool rightTurnActive = false;
  bool hazardLightsActive = false;
};

}  // namespace palmgrove::Torvane
