#pragma once
// Plays what the audio system says is playing through the SDL sound device: each source's clip
// and one-shots, at their volume and pitch, looping where asked, times the listener's volume; a
// positioned source is attenuated by its distance from the active listener and panned toward
// the ear it is on (see spatial_audio.h).
// Without a sound device (a server, a CI machine) it stays silent and the game runs on.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/spatial_audio.h"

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
  // Brings the mixer's voices in line with the sources, once a frame, heard from `listener`.
  void Update(const AudioSystem& audio, double realNow, const std::optional<ListenerPose>& listener);

 private:
  struct Voice {
    std::uint64_t source = 0;
    ClipRef clip;
    double start = 0;     // real seconds at which a one-shot began; -1 for the source's own clip
    double position = 0;  // in the clip's samples
    double rate = 1;      // clip samples per device sample
    StereoGain gain;  // volume and place together
    bool loop = false;
    bool finished = false;
    bool seen = false;
  };
  static void Mix(void* self, Uint8* stream, int length);
  void MixInto(float* out, int frames);
  void Want(std::uint64_t source, const ClipRef& clip, double start, double seconds, StereoGain gain, float pitch,
            bool loop);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  int channels_ = 2;
  bool initialised_ = false;
  std::vector<Voice> voices_;  // the callback's; changed only under the device lock
};

}  // namespace engine
