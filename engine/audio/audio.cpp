/*
 * Keeps clocks for sounds without producing any audio. A source that starts a clip or one-shot
 * reports it to the AudioSystem twice: NoteStarted logs it in the history, and NotePlaying puts
 * the source on the list that BeginFrame advances. BeginFrame uses unscaled time and then drops
 * the sources that no longer sound. The listener's volume and pause live in the system, shared by
 * all listeners.
 */
#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length = seconds;
  return clip;
}

namespace {
AudioSystem& Audio() { return Runtime::Current().System<AudioSystem>(); }
}  // namespace

void AudioSource::Awake() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // A disabled source falls silent, as on the platform.
  playing_ = false;
  oneShots_.clear();
}

void AudioSource::OnDestroy() {
  playing_ = false;
  oneShots_.clear();
}

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  // Restarts the source's own clip from 0 if it was already playing, and leaves its one-shots
  // running.
  playing_ = true;
  paused_ = false;
  time_ = 0;
  Audio().NoteStarted(*this, *clip, volume, pitch, false);
  Audio().NotePlaying(*this);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const ClipRef& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  // The voice keeps the pitch of this moment, so changing the source's pitch later affects its own
  // clip but not this one. The volume kept is the scale alone; the history gets the product.
  oneShots_.push_back(Voice{oneShot, volumeScale, pitch, 0.0f});
  Audio().NoteStarted(*this, *oneShot, volume * volumeScale, pitch, true);
  Audio().NotePlaying(*this);
}

bool AudioSource::isPlaying() const { return (playing_ && !paused_) || !oneShots_.empty(); }

void AudioSource::Advance(float realSeconds) {
  const float rate = std::max(0.0f, pitch);
  if (playing_ && !paused_ && clip) {
    // Pitch 2 uses up the clip twice as fast: at 0.9 s of a 1 s loop, 0.1 real seconds lead to
    // 1.1, which wraps to 0.1.
    time_ += realSeconds * rate;
    if (time_ >= clip->length) {
      // The length check keeps the wrap below from running forever on a clip of length 0, which
      // simply ends.
      if (loop && clip->length > 0.0f) {
        while (time_ >= clip->length) time_ -= clip->length;
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  for (auto& v : oneShots_) v.elapsed += realSeconds * std::max(0.0f, v.pitch);
  std::erase_if(oneShots_, [](const Voice& v) { return !v.clip || v.elapsed >= v.clip->length; });
}

float AudioListener::volume() { return Audio().listenerVolume; }
void AudioListener::SetVolume(float v) { Audio().listenerVolume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return Audio().listenerPaused; }
void AudioListener::SetPause(bool p) { Audio().listenerPaused = p; }

void AudioSystem::NotePlaying(AudioSource& source) {
  for (const auto& r : playing_) {
    // A source listed twice would be advanced twice a frame and finish in half the time.
    if (r.get() == &source) return;
  }
  playing_.emplace_back(&source);
}

void AudioSystem::NoteStarted(const AudioSource& source, const AudioClip& clip, float volume, float pitch,
                              bool oneShot) {
  constexpr std::size_t kKept = 512;
  // Drops the oldest 256 entries at once when 512 are held, so CountStarted sees recent starts,
  // not a lifetime total.
  if (history_.size() >= kKept) history_.erase(history_.begin(), history_.begin() + kKept / 2);
  history_.push_back(
      PlayedSound{clip.name, source.gameObject().name, volume, pitch, oneShot, runtime_.time().realtimeSinceStartup});
}

int AudioSystem::CountStarted(const std::string& clipName) const {
  return static_cast<int>(
      std::count_if(history_.begin(), history_.end(), [&](const PlayedSound& p) { return p.clip == clipName; }));
}

void AudioSystem::BeginFrame() {
  if (listenerPaused) return;
  const float dt = static_cast<float>(runtime_.time().unscaledDeltaTime);
  for (auto& ref : playing_) {
    if (AudioSource* s = ref.get()) s->Advance(dt);
  }
  std::erase_if(playing_, [](const Ref<AudioSource>& r) { return !r || !r->isPlaying(); });
}

}  // namespace engine
