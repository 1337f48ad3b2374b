/*
 * Shakes an object's local position for drawing only. ShakeRoutine works out currentOffset each
 * frame, LateUpdate adds it to the position, and RemoveOffsetAfterDrawing takes it out at the end
 * of the frame, so code that moves the object next frame starts from the unshaken place.
 */
#include "game/core/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"

namespace palmgrove {

void CameraShake::Awake() {
  if (instance_ && instance_.get() != this) {
    Log::Warning("[CameraShake] Multiple instances detected! Destroying duplicate.");
    Destroy(this);
    return;
  }
  instance_ = this;
}

void CameraShake::OnDestroy() {
  // A destroyed duplicate must not clear the reference to the real instance.
  if (instance_.get() == this) instance_.reset();
}

// If the component goes off between LateUpdate and the end of the frame, the offset comes out here
// instead of staying in the position.
void CameraShake::OnDisable() { RemoveAppliedOffset(); }

// --- playing ---------------------------------------------------------------------------------

void CameraShake::PlayShake(const ShakePreset* preset) {
  if (!preset) return;
  if (showDebug) Log::Info("[CameraShake] Playing: " + preset->name);
  if (IsRoutineRunning(shakeRoutine)) {
    StopCoroutine(shakeRoutine);
    currentOffset = Vector3::zero();
  }
  // The routine takes the preset by value: Shake passes a local one that is gone before the
  // routine ends.
  shakeRoutine = StartCoroutine(ShakeRoutine(*preset));
}

void CameraShake::Shake(float duration, float magnitude, float frequency) {
  const ShakePreset custom{"Custom", duration, magnitude, frequency, 0.8f};
  PlayShake(&custom);
}

// Leaves an offset already applied this frame to the end-of-frame routine.
void CameraShake::StopShake() {
  StopCoroutine(shakeRoutine);
  currentOffset = Vector3::zero();
  isShaking = false;
}

// Strength over the shake's progress p, 0 to 1: a smooth rise to 1 in the first tenth, then a fall
// that starts slowly. At p = 0.55, q is 0.5 and the strength 0.75.
float CameraShake::Envelope(float p) {
  if (p < 0.1f) {
    const float x = Mathf::Clamp01(p / 0.1f);
    return 3 * x * x - 2 * x * x * x;
  }
  const float q = (p - 0.1f) / 0.9f;
  return 1 - q * q;
}

Vector3 CameraShake::PatternOffset(float seed, float frequency, float magnitude, float time) const {
  float x = 0;
  float y = 0;
  if (shakeType == ShakeType::Sine) {
    // x makes `frequency` full swings a second and y 0.7 of that, so the path does not simply
    // repeat one loop.
    const float angle = frequency * time * Mathf::PI;
    x = std::sin(2 * angle);
    y = std::cos(2 * angle * 0.7f);
  } else {
    // Noise around 0 to 1 is spread to about -1 to 1; the shifted seed gives y a course of its
    // own.
    x = (Mathf::PerlinNoise(seed, frequency * time) - 0.5f) * 2;
    y = (Mathf::PerlinNoise(seed + 50, frequency * time) - 0.5f) * 2;
  }
  return {x * magnitude, y * magnitude, 0};
}

// Smoothness 1 fades for 0.4 s; 0.5 or less gets the 0.2 s floor, which also keeps the fade's
// division from zero.
float CameraShake::FadeTime(const ShakePreset& preset) { return std::max(0.2f, preset.smoothness * 0.4f); }

Routine CameraShake::ShakeRoutine(ShakePreset preset) {
  isShaking = true;
  float elapsed = 0;
  const float seed = Random::Range(0.0f, 1000.0f);
  // From 12 at smoothness 0 down to 4 at 1: a smoother shake trails its target more.
  const float followSpeed = 12 - 8 * Mathf::Clamp01(preset.smoothness);
  while (elapsed < preset.duration) {
    const float envelope = Envelope(elapsed / preset.duration);
    const Vector3 target = PatternOffset(seed, preset.frequency, preset.magnitude, elapsed);
    const float dt = Time::deltaTime();
    // The clamp stops a long frame from overshooting the target.
    const float t = Mathf::Clamp01(dt * followSpeed);
    currentOffset = currentOffset + (target * envelope - currentOffset) * t;
    elapsed += dt;
    co_await NextFrame{};
  }

  const float fadeTime = FadeTime(preset);
  const Vector3 start = currentOffset;
  float fadeElapsed = 0;
  while (fadeElapsed < fadeTime) {
    const float remaining = 1 - fadeElapsed / fadeTime;
    // Fast at first, then gentle: halfway through, 1 - 0.125 = 0.875 of the offset is gone.
    const float a = Mathf::Clamp01(1 - remaining * remaining * remaining);
    currentOffset = start + (Vector3::zero() - start) * a;
    fadeElapsed += Time::deltaTime();
    co_await NextFrame{};
  }

  currentOffset = Vector3::zero();
  shakeRoutine = {};
  isShaking = false;
}

// --- applying --------------------------------------------------------------------------------

void CameraShake::LateUpdate() {
  if (!isShaking) return;
  Transform& t = transform();
  // Read afresh each frame, so movement by other code is kept under the shake.
  restPosition = t.localPosition();
  appliedOffset = currentOffset;
  t.SetLocalPosition(restPosition + appliedOffset);
  shakenPosition = t.localPosition();
  offsetApplied = true;
  if (!IsRoutineRunning(restoreRoutine)) restoreRoutine = StartCoroutine(RemoveOffsetAfterDrawing());
}

Routine CameraShake::RemoveOffsetAfterDrawing() {
  while (true) {
    co_await WaitForEndOfFrame{};
    RemoveAppliedOffset();
    // Checked after the removal, so the last offset comes out even when the shake has just ended.
    if (!isShaking) co_return;
  }
}

void CameraShake::RemoveAppliedOffset() {
  if (!offsetApplied) return;
  offsetApplied = false;
  Transform& t = transform();
  // Untouched since the shake moved it: exactly back where it was. Moved again by a later effect
  // of the same frame: only the shake's own part comes out.
  t.SetLocalPosition(t.localPosition() == shakenPosition ? restPosition : t.localPosition() - appliedOffset);
}

}  // namespace palmgrove
