#pragma once
// Keeps the clocks of the sources that play, and a record of what was started for tests.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"

namespace engine {

struct PlayedSound {
  std::string clip;
  std::string sourceObject;
  float volume;
  float pitch;
  bool oneShot;
  double realTime;
};

class AudioSystem : public RuntimeSystem {
 public:
  explicit AudioSystem(Runtime& runtime) : runtime_(runtime) {}
  void BeginFrame() override;

  void NotePlaying(AudioSource& source);
  void NoteStarted(const AudioSource& source, const AudioClip& clip, float volume, float pitch, bool oneShot);
  // The most recent starts, oldest first (kept to a bounded number).
  const std::vector<PlayedSound>& history() const { return history_; }
  void ClearHistory() { history_.clear(); }
  int CountStarted(const std::string& clipName) const;
  const std::vector<Ref<AudioSource>>& playing() const { return playing_; }

  float listenerVolume = 1;
  bool listenerPaused = false;

 private:
  Runtime& runtime_;
  std::vector<Ref<AudioSource>> playing_;
  std::vector<PlayedSound> history_;
};

}  // namespace engine
