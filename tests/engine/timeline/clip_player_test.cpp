/*
 * Plays a timeline with one clip, from 0.5 s to 1.5 s, and records what the clip is told. The
 * player obtains a playable from the asset, the playable writes its calls into the fixture's
 * record, and the tests compare that record with the frames stepped. The fixture binds the track
 * to an object before Play, so that the frames can carry it.
 */
#include "engine/timeline/clip_player.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

// Shared by the playables the asset creates, so starts and frames add up over several plays.
struct Seen {
  int starts = 0;
  std::vector<ClipFrame> frames;
};

class Recorder : public PlayableBehaviour {
 public:
  explicit Recorder(Seen& seen) : seen_(seen) {}
  void OnGraphStart() override { ++seen_.starts; }
  void ProcessFrame(const ClipFrame& frame) override { seen_.frames.push_back(frame); }

 private:
  Seen& seen_;
};

class RecorderAsset : public PlayableAsset {
 public:
  explicit RecorderAsset(Seen& seen) : seen_(seen) {}
  std::unique_ptr<PlayableBehaviour> CreatePlayable(GameObject&) override { return std::make_unique<Recorder>(seen_); }

 private:
  Seen& seen_;
};

class ClipPlayerTest : public testing_support::RuntimeTest {
 protected:
  ClipPlayerTest() {
    track_ = std::make_shared<TrackAsset>();
    track_->clips.push_back(TimelineClip{0.5, 1.0, std::make_shared<RecorderAsset>(seen_)});
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->tracks.push_back(track_);
    bound_ = CreateGameObject("Bound");
    player_ = CreateGameObject("Director")->AddComponent<ClipPlayer>([&](ClipPlayer& p) { p.timeline = timeline; });
    player_->SetBinding(track_.get(), bound_);
    Step();
  }
  Seen seen_;
  std::shared_ptr<TrackAsset> track_;
  GameObject* bound_ = nullptr;
  ClipPlayer* player_ = nullptr;
};

TEST_F(ClipPlayerTest, AClipUnderThePlayHeadGetsItsLocalTimeDurationAndBoundObject) {
  player_->Play();
  // Checked before any frame is stepped: the graph starts inside Play, though the clip is not due
  // until 0.5 s.
  EXPECT_EQ(seen_.starts, 1);
  RunFor(2.0, 0.1);
  EXPECT_FALSE(player_->isPlaying()) << "the play ends with its last clip";
  ASSERT_EQ(seen_.frames.size(), 10u) << "frames at 0.5 .. 1.4 s";
  EXPECT_NEAR(seen_.frames.front().localTime, 0.0, 1e-6);
  EXPECT_NEAR(seen_.frames.back().localTime, 0.9, 1e-6);
  for (const ClipFrame& f : seen_.frames) {
    EXPECT_DOUBLE_EQ(f.duration, 1.0);
    EXPECT_EQ(f.boundObject, bound_);
  }
}

TEST_F(ClipPlayerTest, PlayingAgainStartsOverWithFreshClips) {
  player_->Play();
  RunFor(0.8, 0.1);
  // Restarted at about 0.8 s, in the middle of the clip: a new playable starts and the time
  // returns to 0.
  player_->Play();
  EXPECT_EQ(seen_.starts, 2);
  EXPECT_NEAR(player_->time(), 0.0, 1e-9);
  player_->Stop();
  const std::size_t before = seen_.frames.size();
  // A play still running would enter the clip at 0.5 s within this second.
  RunFor(1.0, 0.1);
  EXPECT_EQ(seen_.frames.size(), before) << "a stopped player tells no clip anything";
}

}  // namespace
