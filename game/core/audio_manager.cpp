/*
 * Lends audio sources from a free queue to one-shot sounds and tracks them in a busy list.
 * PlayOneShot3D takes a source, starts the clip and launches ReturnToPool, which waits until the
 * sound is over and puts the source back.
 */
#include "game/core/audio_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "game/core/single_instance.h"

namespace palmgrove {

namespace {
// A pitch of zero or less would never finish and the source would be lost to the pool.
constexpr float kMinimumPitch = 0.01f;
}  // namespace

void AudioManager::Awake() {
  // A refused duplicate stops here and makes no sources of its own.
  if (!RegisterSingleInstance(instance_, *this)) return;
  for (int i = 0; i < poolSize; ++i) {
    AudioSource* source = gameObject().AddComponent<AudioSource>([this](AudioSource& s) {
      s.playOnAwake = false;
      s.spatialBlend = 0;
      s.rolloffMode = AudioRolloffMode::Linear;
      s.minDistance = minDistance;
      s.maxDistance = maxDistance;
    });
    freeQueue_.emplace_back(source);
  }
}

void AudioManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void AudioManager::PlayOneShot3D(const ClipRef& clip, const Vector3& position, float volume, float pitch) {
  if (!clip) return;
  Ref<AudioSource> source;
  // Skips references whose source has been destroyed, dropping them from the queue.
  while (!freeQueue_.empty() && !source) {
    source = freeQueue_.front();
    freeQueue_.pop_front();
  }
  if (!source) {
    // With none free, a source that has fallen silent but still awaits its timer is taken early.
    // If all are sounding, the new sound is dropped.
    const auto idle = std::find_if(busyList_.begin(), busyList_.end(),
                                   [](const Ref<AudioSource>& s) { return s && !s->isPlaying(); });
    if (idle == busyList_.end()) {
      Log::Warning("[AudioManager] No available audio source in pool!");
      return;
    }
    source = *idle;
    busyList_.erase(idle);
  }
  pitch = std::max(pitch, kMinimumPitch);
  source->transform().SetPosition(position);
  source->pitch = pitch;
  source->PlayOneShot(clip, volume);
  busyList_.push_back(source);
  const std::uint64_t loan = ++nextLoan_;
  loans_[source.get()] = loan;
  // A higher pitch plays faster: a 1 s clip at pitch 2 is returned after 0.5 + 0.1 = 0.6 s.
  StartCoroutine(ReturnToPool(source, loan, clip->length / pitch + 0.1f));
}

Routine AudioManager::ReturnToPool(Ref<AudioSource> source, std::uint64_t loan, float seconds) {
  co_await WaitForSeconds{seconds};
  AudioSource* s = source.get();
  // Loan numbers start at 1, so a source with no entry, read here as 0, never matches.
  if (!s || loans_[s] != loan) co_return;  // handed to a newer sound meanwhile
  loans_.erase(s);
  const auto it = std::find(busyList_.begin(), busyList_.end(), source);
  if (it != busyList_.end()) busyList_.erase(it);
  s->pitch = 1.0f;
  freeQueue_.push_back(source);
}

}  // namespace palmgrove
