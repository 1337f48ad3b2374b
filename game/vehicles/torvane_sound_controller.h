#pragma once
// The car's tyre and engine loops by speed: the tyres roll audibly while the car moves on the
// ground, louder and higher the faster it goes, and the engine's pitch follows the speed. The car
// controller switches the engine sound on and off as the engine starts and stops.

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove::Torvane {

class TorvaneCarController;

class TorvaneSoundController : public Behaviour {
 public:
  bool useSounds = false;  // the component does nothing while off
  Ref<TorvaneCarController> torvaneCarController;
  Ref<AudioSource> tireAudio;
  Ref<AudioSource> engineAudio;
  float maxVolume = 0.5f;

  void Start() override;
  void Update() override;

  void TurnOnEngineSound();
  void TurnOffEngineSound();

  bool AlreadyPlaying() const { return alreadyPlaying; }

 private:
  bool HasReferences() const;

  bool alreadyPlaying = false;  // the tyre loop has been started
};

}  // namespace palmgrove::Torvane
