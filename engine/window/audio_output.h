#pragma once
// Plays what the audio system says is playing through the SDL sound device: each source's clip
// and one-shots, at their volume and pitch, looping where asked, times the listener's volume.
// Without a sound device (a server, a CI machine) it stays silent and the game runs on.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/audio/audio_system.h"

namespace engine {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // False (with one warning in the log) when there is no sound device; the output is silent then.
  bool Open();
  bool open() const { return device_ != 0; }
  // Brings the mixer's voices in line with the sources, once a frame.
  void Update(const AudioSystem& audio, double realNow);

 private:
  struct Voice {
    std::uint64_t source = 0;
    ClipRef clip;
    double start = 0;     // real seconds at which a one-shot began; -1 for the source's own clip
    double position = 0;  // in the clip's samples
    double rate = 1;      // clip samples per device sample
    float volume = 1;
    bool loop = false;
    bool finished = false;
    bool seen = false;
  };
  static void Mix(void* self, Uint8* stream, int length);
  void MixInto(float* out, int frames);
  void Want(std::uint64_t source, const ClipRef& clip, double start, double seconds, float volume, float pitch,
            bool loop);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  int channels_ = 2;
  bool initialised_ = false;
  std::vector<Voice> voices_;  // the callback's; changed only under the device lock
};

}  // namespace engine
