#pragma once
// An audio source as state with a clock: a clip plays for its length over its pitch (on real
// time, as sound does not follow the game's time scale), so tests can assert what sounds.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

class AudioSource : public Behaviour {
 public:
  ClipRef clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float spatialBlend = 0;  // 0 = non-positional
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1;
  float maxDistance = 500;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once beside whatever plays already; volumeScale multiplies the volume.
  void PlayOneShot(const ClipRef& oneShot, float volumeScale = 1.0f);
  // True while the clip or a one-shot is sounding.
  bool isPlaying() const;
  // True while the source's own clip sounds (not counting one-shots).
  bool clipPlaying() const { return playing_ && !paused_; }
  float time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds; }

  // Advances the clocks by real seconds.
  void Advance(float realSeconds);

  struct Voice {
    ClipRef clip;
    float volume;
    float pitch;
    float elapsed;
  };
  const std::vector<Voice>& oneShots() const { return oneShots_; }

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  std::vector<Voice> oneShots_;
};

class AudioListener : public Behaviour {
 public:
  static float volume();
  static void SetVolume(float v);
  static bool pause();
  static void SetPause(bool p);
};

}  // namespace engine
