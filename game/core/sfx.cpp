/*
 * Keeps one sound set registered and plays its sources on request; a source that is not assigned
 * is silently skipped.
 */
#include "game/core/sfx.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/core/single_instance.h"

namespace palmgrove {

SFX* SFX::Instance() {
  // Covers calls made before Awake has registered a copy.
  if (!instance_) instance_ = FindObjectOfType<SFX>();
  return instance_.get();
}

void SFX::Awake() {
  if (!RegisterSingleInstance(instance_, *this)) return;
}

void SFX::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void SFX::Restart(const Ref<AudioSource>& source) {
  if (AudioSource* s = source.get()) s->Play();
}

}  // namespace palmgrove
