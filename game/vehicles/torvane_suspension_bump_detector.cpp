/*
 * Polls the wheel's ground contact each frame and plays the knock while the load is above the
 * threshold, with nextPlayTime spacing the plays.
 */
#include "game/vehicles/torvane_suspension_bump_detector.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace palmgrove::Torvane {

void TorvaneSuspensionBumpDetector::Start() {
  wheelCollider = GetComponent<WheelCollider>();
  bumpSound = GetComponent<AudioSource>();
}

void TorvaneSuspensionBumpDetector::Update() {
  const WheelCollider* wheel = wheelCollider.get();
  WheelHit hit;
  if (!wheel || !wheel->GetGroundHit(hit) || hit.force <= bumpForceThreshold) return;
  const float now = Time::time();
  if (now < nextPlayTime) return;
  if (AudioSource* sound = bumpSound.get()) sound->Play();
  // With the default cooldown, a load still high after a knock at 2.0 s sounds again from about
  // 2.1 s.
  nextPlayTime = now + cooldownTime;
}

}  // namespace palmgrove::Torvane
