/*
 * Plays a timeline by turning each usable clip into a live behaviour on Play and offering those
 * under the play head a frame on Update. ProcessFrame may itself call Play or Stop: while
 * evaluating_ is set they only leave flags, because the loop is still walking live_, and Update
 * acts on the flags afterwards.
 */
#include "engine/timeline/clip_player.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

double TimelineAsset::duration() const {
  double end = 0;
  for (const auto& track : tracks) {
    if (!track) continue;
    for (const TimelineClip& clip : track->clips) end = std::max(end, clip.start + clip.duration);
  }
  return end;
}

void ClipPlayer::Start() {
  if (playOnAwake) Play();
}

void ClipPlayer::SetBinding(const TrackAsset* track, Ref<Object> object) {
  for (Binding& b : bindings_) {
    if (b.track == track) {
      b.object = std::move(object);
      return;
    }
  }
  bindings_.push_back(Binding{track, std::move(object)});
}

Object* ClipPlayer::GetBinding(const TrackAsset* track) const {
  for (const Binding& b : bindings_) {
    if (b.track == track) return b.object.get();
  }
  return nullptr;
}

void ClipPlayer::Play() {
  if (evaluating_) {
    restartRequested_ = true;
    return;
  }
  Stop();
  if (!timeline) return;
  for (const auto& track : timeline->tracks) {
    if (!track) continue;
    for (const TimelineClip& clip : track->clips) {
      // The negated test drops a NaN duration as well as zero and negative ones.
      if (!clip.asset || !(clip.duration > 0)) continue;
      live_.push_back(LiveClip{track.get(), clip.start, clip.duration, clip.asset->CreatePlayable(gameObject())});
    }
  }
  playing_ = true;
  firstFrame_ = true;
  time_ = 0;
  // Behaviours are told in one pass after all exist, so none sees a half-made play.
  for (LiveClip& c : live_) {
    if (c.behaviour) c.behaviour->OnGraphStart();
  }
}

void ClipPlayer::Stop() {
  playing_ = false;
  restartRequested_ = false;
  if (evaluating_) return;  // cleared once the frame's clips are done
  live_.clear();
  time_ = 0;
}

void ClipPlayer::Update() {
  if (!playing_) return;
  // The first frame of a play shows time 0; later frames advance by the game's frame time.
  if (!firstFrame_) time_ += Time::deltaTime();
  firstFrame_ = false;
  // The end is checked before any clip is told, so a timeline without clips, of duration 0, stops
  // on its first Update.
  if (!timeline || time_ >= timeline->duration()) {
    Stop();
    return;
  }
  const double now = time_;
  evaluating_ = true;
  for (LiveClip& c : live_) {
    if (!playing_ || restartRequested_) break;
    // The start is inclusive and the end exclusive: of clips 0 to 2 and 2 to 4, only the second is
    // told at time 2.
    if (!c.behaviour || now < c.start || now >= c.start + c.duration) continue;
    c.behaviour->ProcessFrame(ClipFrame{now - c.start, c.duration, GetBinding(c.track)});
  }
  // Must be cleared before the calls below, or they would only set flags again.
  evaluating_ = false;
  if (restartRequested_) {
    Play();
  } else if (!playing_) {
    Stop();
  }
}

}  // namespace engine
