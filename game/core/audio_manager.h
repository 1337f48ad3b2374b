#pragma once
// One-shot sounds on a fixed pool of sources, so overlapping effects never make or free
// sources while playing. The pooled sources are non-positional: where a sound plays does not
// change how it is heard.

#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class AudioManager : public Behaviour {
 public:
  int poolSize = 20;
  float minDistance = 5;
  float maxDistance = 50;

  static AudioManager* Instance() { return instance_.get(); }

  void Awake() override;
  void OnDestroy() override;

  // Plays the clip once at `volume` (0..1) and `pitch`; a missing clip does nothing.
  void PlayOneShot3D(const ClipRef& clip, const Vector3& position, float volume = 1.0f, float pitch = 1.0f);

  std::size_t freeCount() const { return freeQueue_.size(); }
  std::size_t busyCount() const { return busyList_.size(); }

 private:
  Routine ReturnToPool(Ref<AudioSource> source, std::uint64_t loan, float seconds);

  std::deque<Ref<AudioSource>> freeQueue_;
  std::vector<Ref<AudioSource>> busyList_;
  // Each hand-out of a source gets a number; only the return of the current one counts.
  std::unordered_map<const AudioSource*, std::uint64_t> loans_;
  std::uint64_t nextLoan_ = 0;
  static inline Ref<AudioManager> instance_;
};

}  // namespace palmgrove
