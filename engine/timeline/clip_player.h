#pragma once
// A small timeline player: tracks of clips laid out on a time line, each track bound to one
// object of the scene. While it plays, every frame advances its time by the game's frame time
// and hands each clip under the play head its local time, its duration and its track's bound
// object. Clips are made for one play from their asset and dropped when the play stops.
// There is no editor and no blending: a clip is either under the play head or not.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

// What a clip sees in one frame.
struct ClipFrame {
  double localTime = 0;  // seconds since the clip's start
  double duration = 0;   // the clip's length
  Object* boundObject = nullptr;  // the track's bound object, or null
};

// One clip's behaviour for one play.
class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  // When the play starts.
  virtual void OnGraphStart() {}
  // Every frame in which the clip lies under the play head.
  virtual void ProcessFrame(const ClipFrame& /*frame*/) {}
};

// What a clip may do beyond playing once at normal speed.
enum class ClipCaps : std::uint32_t { None = 0, Looping = 1, Extrapolation = 2, ClipIn = 4, SpeedMultiplier = 8, Blending = 16 };

// A clip's data; makes its behaviour when a play begins. `owner` is the player's object.
class PlayableAsset {
 public:
  virtual ~PlayableAsset() = default;
  virtual std::unique_ptr<PlayableBehaviour> CreatePlayable(GameObject& owner) = 0;
  virtual ClipCaps clipCaps() const { return ClipCaps::None; }
};

struct TimelineClip {
  double start = 0;     // seconds on the time line
  double duration = 1;  // seconds
  std::shared_ptr<PlayableAsset> asset;
};

class TrackAsset {
 public:
  virtual ~TrackAsset() = default;
  std::string name;
  std::vector<TimelineClip> clips;
};

struct TimelineAsset {
  std::vector<std::shared_ptr<TrackAsset>> tracks;
  // The end of the last clip.
  double duration() const;
};

class ClipPlayer : public Behaviour {
 public:
  std::shared_ptr<TimelineAsset> timeline;
  bool playOnAwake = false;

  void Start() override;
  void Update() override;
  void OnDisable() override { Stop(); }

  // Binds a track of the timeline to an object (a component or a game object).
  void SetBinding(const TrackAsset* track, Ref<Object> object);
  Object* GetBinding(const TrackAsset* track) const;

  // Starts from the beginning: every clip gets a fresh behaviour, told that the play starts.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  double time() const { return time_; }

 private:
  struct Binding {
    const TrackAsset* track;
    Ref<Object> object;
  };
  struct LiveClip {
    const TrackAsset* track;
    double start;
    double duration;
    std::unique_ptr<PlayableBehaviour> behaviour;
  };

  std::vector<Binding> bindings_;
  std::vector<LiveClip> live_;
  double time_ = 0;
  bool playing_ = false;
  bool firstFrame_ = false;
  // While clips are being told a frame, Play and Stop wait until they are done.
  bool evaluating_ = false;
  bool restartRequested_ = false;
};

}  // namespace engine
