/*
 * Adds a sine-driven sway to the camera's local pose and takes it off again before the next one
 * goes on. The starving events of PlayerStats switch starvingActive, and LateUpdate moves blend
 * towards that state and scales the sway by it. The pose is remembered after each write, so
 * RemoveAppliedOffsets can tell whether the offsets are still in it.
 */
#include "game/player/starving_dizzy_camera_effect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/player/first_person_controller.h"
#include "game/player/player_stats.h"

namespace palmgrove {

namespace {
// Compared with a squared length, so it stands for an offset of 0.00001 m.
constexpr float kNoOffsetSqr = 1e-10f;
constexpr float kIdentityDot = 0.999999f;
}  // namespace

void StarvingDizzyCameraEffect::ResolveReferences() {
  if (!playerStats) playerStats = GetComponent<PlayerStats>();
  if (!targetCamera) {
    if (const FirstPersonController* controller = GetComponent<FirstPersonController>()) {
      targetCamera = controller->playerCamera;
    }
  }
}

void StarvingDizzyCameraEffect::OnEnable() {
  ResolveReferences();
  if (PlayerStats* stats = playerStats.get()) {
    startSubscription = stats->onStartKelaparan.AddListener([this] { OnStartKelaparan(); });
    stopSubscription = stats->onStopKelaparan.AddListener([this] { OnStopKelaparan(); });
    // Remembered apart from playerStats, so that OnDisable unsubscribes from the same object even
    // if that field has been reassigned.
    subscribedStats = stats;
    // Starving may have begun before this listener existed, and PlayerStats::Start sets the state
    // without an event, so the current state is read directly.
    starvingActive = stats->IsKelaparan();
  }
}

void StarvingDizzyCameraEffect::OnDisable() {
  if (PlayerStats* stats = subscribedStats.get()) {
    stats->onStartKelaparan.RemoveListener(startSubscription);
    stats->onStopKelaparan.RemoveListener(stopSubscription);
  }
  subscribedStats.reset();
  blend = 0;
  RemoveAppliedOffsets();
}

void StarvingDizzyCameraEffect::RemoveAppliedOffsets() {
  Transform* cam = targetCamera.get();
  if (!cam) return;
  if (appliedPosOffset.sqrMagnitude() >= kNoOffsetSqr) {
    if (cam->localPosition() == leftPosition) cam->SetLocalPosition(cam->localPosition() - appliedPosOffset);
    appliedPosOffset = Vector3::zero();
  }
  if (Quaternion::Dot(appliedRotOffset, Quaternion::identity()) <= kIdentityDot) {
    if (cam->localRotation() == leftRotation) {
      // The offset was multiplied on from the right, so its inverse must go on the right too;
      // rotations do not commute.
      cam->SetLocalRotation(cam->localRotation() * Quaternion::Inverse(appliedRotOffset));
    }
    appliedRotOffset = Quaternion::identity();
  }
}

void StarvingDizzyCameraEffect::LateUpdate() {
  Transform* cam = targetCamera.get();
  if (!cam) return;
  // Last frame's sway comes off first, otherwise the offsets would add up and the camera would
  // drift.
  RemoveAppliedOffsets();

  const float dt = Time::deltaTime();
  // At the default speed of 8 a full fade takes 1/8 second.
  blend = Mathf::MoveTowards(blend, starvingActive ? 1.0f : 0.0f, blendSpeed * dt);
  if (blend <= 0) return;

  const float t = Time::time();
  const float b = blend;
  // Unequal frequencies and phases make the path wander instead of swinging along one line; at
  // full blend each axis stays within moveAmplitude.
  const Vector3 posOffset{b * moveAmplitude * std::sin(1.6f * t * moveFrequency),
                          b * moveAmplitude * std::sin(2.1f * t * moveFrequency + 0.7f), 0};
  const float pitch = b * pitchAmplitude * std::sin(1.2f * t * rotateFrequency + 1.1f);
  const float yaw = b * yawAmplitude * std::sin(0.9f * t * rotateFrequency + 0.2f);
  const float roll = b * rollAmplitude * std::sin(1.8f * t * rotateFrequency);
  const Quaternion rotOffset = Quaternion::Euler(pitch, yaw, roll);

  cam->SetLocalPosition(cam->localPosition() + posOffset);
  cam->SetLocalRotation(cam->localRotation() * rotOffset);
  appliedPosOffset = posOffset;
  appliedRotOffset = rotOffset;
  // Read back after writing, because RemoveAppliedOffsets compares for exact equality with what
  // the camera reports.
  leftPosition = cam->localPosition();
  leftRotation = cam->localRotation();
}

}  // namespace palmgrove
