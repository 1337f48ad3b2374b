/*
 * Sets up one audio source in Awake and reuses it for each fall sound: PlaySound places it, picks
 * a pitch and plays, and the two fall methods add a fixed pitch spread.
 */
#include "game/plantation/shared_tree_audio.h"

#include "engine/core/game_object.h"
#include "engine/math/random.h"
#include "game/core/single_instance.h"

namespace palmgrove {

namespace {
constexpr float kFallPitchVariation = 0.1f;
}  // namespace

void SharedTreeAudio::Awake() {
  // An instance that does not register leaves before any source is set up.
  if (!RegisterSingleInstance(instance_, *this)) return;
  AudioSource* source = gameObject().GetComponent<AudioSource>();
  if (!source) source = gameObject().AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->spatialBlend = 1;
  source->minDistance = minDistance;
  source->maxDistance = maxDistance;
  source->rolloffMode = AudioRolloffMode::Linear;
  audioSource = source;
}

void SharedTreeAudio::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void SharedTreeAudio::PlaySound(const ClipRef& clip, const Vector3& position, float volume, float pitchVariation) {
  AudioSource* source = audioSource.get();
  if (!clip || !source) return;
  transform().SetPosition(position);
  // The source keeps its last pitch, so a variation of zero or less has to put it back to 1. A
  // variation of 0.1 draws from 0.9 to 1.1.
  source->pitch = pitchVariation > 0 ? Random::Range(1 - pitchVariation, 1 + pitchVariation) : 1.0f;
  source->PlayOneShot(clip, volume);
}

void SharedTreeAudio::PlayFallStart(const ClipRef& clip, const Vector3& position, float volume) {
  PlaySound(clip, position, volume, kFallPitchVariation);
}

void SharedTreeAudio::PlayFallImpact(const ClipRef& clip, const Vector3& position, float volume) {
  PlaySound(clip, position, volume, kFallPitchVariation);
}

}  // namespace palmgrove
