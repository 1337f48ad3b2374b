#pragma once
// One scene-wide 3D sound source for falling trees: it moves to wherever a tree falls and plays
// there, so that palms need no sound source of their own. A sound still playing moves with the
// source to the next tree.

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class SharedTreeAudio : public Behaviour {
 public:
  float minDistance = 5;   // m of the 3D roll-off
  float maxDistance = 60;  // m
  Ref<AudioSource> audioSource;

  static SharedTreeAudio* Instance() { return instance_.get(); }

  void Awake() override;
  void OnDestroy() override;

  // Moves the source to `position` and plays the clip once there, its pitch drawn within
  // 1 ± pitchVariation.
  void PlaySound(const ClipRef& clip, const Vector3& position, float volume, float pitchVariation);
  void PlayFallStart(const ClipRef& clip, const Vector3& position, float volume);
  void PlayFallImpact(const ClipRef& clip, const Vector3& position, float volume);

 private:
  static inline Ref<SharedTreeAudio> instance_;
};

}  // namespace palmgrove
