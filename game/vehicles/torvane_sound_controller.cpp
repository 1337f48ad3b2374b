/*
 * Drives two audio sources from the speed of the car's body. The tyre loop starts and stops on the
 * change between rolling and not rolling, with alreadyPlaying carrying that state from frame to
 * frame, while the tyre volume and both pitches are recomputed on each update. Update does nothing
 * while sounds are off or a reference is missing.
 */
#include "game/vehicles/torvane_sound_controller.h"

#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "game/vehicles/torvane_car_controller.h"

namespace palmgrove::Torvane {

namespace {
constexpr float kFullTyreVolumeSpeed = 15;  // m/s
constexpr float kTyrePitchSpeed = 50;       // m/s per unit of pitch above the base
constexpr float kEnginePitchSpeed = 25;
constexpr float kBasePitch = 0.8f;
}  // namespace

bool TorvaneSoundController::HasReferences() const {
  const TorvaneCarController* car = torvaneCarController.get();
  return car && car->vehicleRB && tireAudio && engineAudio;
}

void TorvaneSoundController::Start() {
  if (!useSounds) return;
  alreadyPlaying = false;
  if (!HasReferences()) {
    Log::Warning(
        "torvaneSoundController is missing some references. Ignore or attach them if you want to have sound controls.");
  }
  if (AudioSource* tyres = tireAudio.get()) {
    tyres->volume = 0;
    tyres->Stop();
  }
}

void TorvaneSoundController::Update() {
  if (!useSounds || !HasReferences()) return;
  const TorvaneCarController& car = *torvaneCarController;
  AudioSource& tyres = *tireAudio;
  const float speed = car.vehicleRB->velocity().magnitude();
  const bool rolling = !car.Stationary() && !car.InAir();
  // Play is called once on the change to rolling, because repeating it every frame could keep
  // restarting the clip.
  if (rolling && !alreadyPlaying) {
    tyres.Play();
    alreadyPlaying = true;
  } else if (!rolling) {
    tyres.Stop();
    alreadyPlaying = false;
  }
  // At 7.5 m/s with maxVolume 0.5 the tyre volume is 0.25, the tyre pitch 0.95 and the engine
  // pitch 1.1. From 15 m/s the volume stays at 0.5 while the pitches keep climbing.
  tyres.volume = Mathf::Clamp01(speed / kFullTyreVolumeSpeed) * maxVolume;
  tyres.pitch = speed / kTyrePitchSpeed + kBasePitch;
  engineAudio->pitch = speed / kEnginePitchSpeed + kBasePitch;
}

void TorvaneSoundController::TurnOnEngineSound() {
  if (AudioSource* engine = engineAudio.get(); useSounds && engine) engine->Play();
}

void TorvaneSoundController::TurnOffEngineSound() {
  if (AudioSource* engine = engineAudio.get(); useSounds && engine) engine->Stop();
}

}  // namespace palmgrove::Torvane
