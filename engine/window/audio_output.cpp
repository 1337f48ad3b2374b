/*
 * Keeps a list of voices that the game side and SDL's audio thread share through voices_, which is
 * changed only under the device lock. Once a frame Update marks the voices unseen, has Want create
 * or refresh one for each sound the sources report, and drops those left unseen. In between, SDL
 * calls Mix, and MixInto moves the voices through their clips by itself. Update does nothing until
 * Open has succeeded.
 */
#include "engine/window/audio_output.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace engine {

namespace {
// SDL's record of a device format, as SDL_OpenAudioDevice takes it (its own name is kept out of
// this code base's words).
template <class F>
struct DesiredFormatOf;
template <class R, class A, class B, class C, class D, class E>
struct DesiredFormatOf<R (*)(A, B, C, D, E)> {
  using type = std::remove_const_t<std::remove_pointer_t<C>>;
};
using DeviceFormat = DesiredFormatOf<decltype(&SDL_OpenAudioDevice)>::type;
}  // namespace

// Closing the device waits for a running callback, so Mix cannot read voices_ after it is
// destroyed.
AudioOutput::~AudioOutput() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("[Audio] No sound device, playing silently: ") + SDL_GetError());
    return false;
  }
  initialised_ = true;
  DeviceFormat want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::Mix;
  want.userdata = this;
  DeviceFormat have{};
  // Only the frequency may differ from the request; SDL converts the rest, so Mix can write
  // floats. The device opens paused, so rate_ and channels_ are stored before the first callback.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    Log::Warning(std::string("[Audio] No sound device, playing silently: ") + SDL_GetError());
    return false;
  }
  rate_ = have.freq > 0 ? have.freq : 48000;
  channels_ = have.channels > 0 ? have.channels : 2;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Want(std::uint64_t source, const ClipRef& clip, double start, double seconds, StereoGain gain,
                       float pitch, bool loop) {
  if (!clip || clip->samples.empty() || clip->frequency <= 0) return;
  const double frequency = clip->frequency;
  const double length = static_cast<double>(clip->samples.size());
  double position = std::max(0.0, seconds) * frequency;
  if (loop) position = std::fmod(position, length);
  // Clip samples to advance per device frame: a 44100 Hz clip at pitch 1 on a 48000 Hz device
  // steps by 0.91875. A negative pitch counts as 0.
  const double rate = frequency * std::max(0.0f, pitch) / rate_;
  // One-shots started in the same moment on the same source are told apart by their start.
  auto same = [&](const Voice& v) {
    // A voice already matched this frame is passed over, so two identical shots keep two voices.
    // The tolerance absorbs small changes in a start time that Update works out anew each frame.
    return !v.seen && v.source == source && v.clip == clip &&
           (start < 0 ? v.start < 0 : std::fabs(v.start - start) < 0.05);
  };
  const auto it = std::find_if(voices_.begin(), voices_.end(), same);
  if (it == voices_.end()) {
    voices_.push_back(Voice{source, clip, start, position, rate, gain, loop, false, true});
    return;
  }
  it->seen = true;
  it->rate = rate;
  it->gain = gain;
  it->loop = loop;
  if (it->finished && !loop) return;
  // Follow the source when it jumped (played again, or set to another time).
  double drift = std::fabs(it->position - position);
  // On a loop the short way round counts: in a 48000-sample clip, positions 47900 and 100 are 200
  // apart, not 47800.
  if (loop) drift = std::min(drift, length - drift);
  if (drift > std::min(0.25 * frequency, length * 0.5)) {
    it->position = position;
    it->finished = false;
  }
}

void AudioOutput::Update(const AudioSystem& audio, double realNow, const std::optional<ListenerPose>& listener) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  for (Voice& v : voices_) v.seen = false;
  // While the listener is paused no voice gets marked, so all are erased below; later Want makes
  // them again at the position their source reports.
  if (!audio.listenerPaused) {
    const float master = std::clamp(audio.listenerVolume, 0.0f, 1.0f);
    for (const Ref<AudioSource>& ref : audio.playing()) {
      const AudioSource* s = ref.get();
      if (!s || !s->isActiveAndEnabled() || s->mute) continue;
      const std::uint64_t id = s->GetInstanceID();
      const float volume = std::clamp(s->volume, 0.0f, 1.0f) * master;
      const StereoGain place = SpatialGain(*s, s->transform().position(), listener);
      const StereoGain gain{volume * place.left, volume * place.right};
      if (s->clipPlaying()) Want(id, s->clip, -1, s->time(), gain, s->pitch, s->loop);
      for (const AudioSource::Voice& shot : s->oneShots()) {
        const float pitch = std::max(0.01f, shot.pitch);
        const float scale = std::max(0.0f, shot.volume);
        // The elapsed time is in clip seconds, so dividing by the pitch gives real time: 1 s
        // played at pitch 2 began 0.5 s ago.
        Want(id, shot.clip, realNow - shot.elapsed / pitch, shot.elapsed, {gain.left * scale, gain.right * scale},
             shot.pitch, false);
      }
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.seen; });
  SDL_UnlockAudioDevice(device_);
}

void AudioOutput::Mix(void* self, Uint8* stream, int length) {
  auto* output = static_cast<AudioOutput*>(self);
  const int frames = length / static_cast<int>(sizeof(float)) / output->channels_;
  output->MixInto(reinterpret_cast<float*>(stream), frames);  // NOLINT: SDL hands raw bytes
}

void AudioOutput::MixInto(float* out, int frames) {
  const int channels = channels_;
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
  for (Voice& v : voices_) {
    if (v.finished) continue;
    const std::vector<float>& samples = v.clip->samples;
    const double length = static_cast<double>(samples.size());
    for (int f = 0; f < frames; ++f) {
      if (v.position >= length) {
        if (!v.loop) {
          v.finished = true;
          break;
        }
        // The step may overshoot the end; keeping the remainder holds the loop's timing.
        v.position = std::fmod(v.position, length);
      }
      const auto i = static_cast<std::size_t>(v.position);
      // The last sample has no neighbour: a loop blends toward its first sample, a one-shot holds
      // the last, and the read stays inside the clip.
      const auto next = i + 1 < samples.size() ? i + 1 : (v.loop ? 0 : i);
      const float frac = static_cast<float>(v.position - static_cast<double>(i));
      const float sample = samples[i] + (samples[next] - samples[i]) * frac;
      if (channels == 1) {
        out[f] += sample * (v.gain.left + v.gain.right) * 0.5f;
      } else {
        // Left and right; any further channels (a surround device) get the middle of the two.
        out[f * channels] += sample * v.gain.left;
        out[f * channels + 1] += sample * v.gain.right;
        for (int c = 2; c < channels; ++c) out[f * channels + c] += sample * (v.gain.left + v.gain.right) * 0.5f;
      }
      v.position += v.rate;
    }
  }
  for (int i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
