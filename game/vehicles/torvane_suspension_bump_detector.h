#pragma once
// A knock when a wheel lands hard: on a wheel's object, it plays its sound when the wheel's load
// goes above the threshold, at most once per cooldown.

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/physics/wheel_collider.h"
#include "game/engine_aliases.h"

namespace palmgrove::Torvane {

class TorvaneSuspensionBumpDetector : public Behaviour {
 public:
  float bumpForceThreshold = 12000;  // N of wheel load
  float cooldownTime = 0.1f;         // s of game time

  void Start() override;
  void Update() override;

 private:
  float nextPlayTime = 0;
  Ref<WheelCollider> wheelCollider;  // both taken from the same object on the first frame
  Ref<AudioSource> bumpSound;
};

}  // namespace palmgrove::Torvane
