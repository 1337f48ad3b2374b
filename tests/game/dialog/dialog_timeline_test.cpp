// Timeline clips that drive a runner: a sentence shown as its clip plays, and a function called
// once per clip.

#include <gtest/gtest.h>

#include "game/dialog/call_external_function_clip.h"
#include "game/dialog/dialog_behaviour_track.h"
#include "game/dialog/sentence_performing_clip.h"
#include "tests/game/dialog/dialog_fixture.h"

using namespace engine;
using namespace palmgrove::Quillmoor;

namespace {

class DialogTimelineTest : public dialog_testing::DialogTest {
 protected:
  // A timeline on the runner's own object with one dialog track holding `clip` from 0 to 1 s.
  ClipPlayer* Timeline(std::shared_ptr<PlayableAsset> clip, bool bind) {
    auto track = std::make_shared<DialogBehaviourTrack>();
    track->clips.push_back(TimelineClip{0, 1, std::move(clip)});
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->tracks.push_back(track);
    auto* player = object_->AddComponent<ClipPlayer>([&](ClipPlayer& p) { p.timeline = timeline; });
    if (bind) player->SetBinding(track.get(), runner_);
    Step(kFrame);
    return player;
  }
};

TEST_F(DialogTimelineTest, AFunctionClipFiresOnceHoweverLongItLasts) {
  int calls = 0;
  runner_->BindExternalFunction("Bunyi", [&] { ++calls; });
  auto asset = std::make_shared<CallExternalFunctionClipAsset>();
  asset->FunctionName = "Bunyi";
  EXPECT_EQ(asset->clipCaps(), ClipCaps::None);
  ClipPlayer* player = Timeline(asset, true);
  player->Play();
  RunFor(0.9, kFrame);
  EXPECT_EQ(calls, 1);
  player->Play();
  RunFor(0.5, kFrame);
  EXPECT_EQ(calls, 2) << "a new play makes a new clip";
}

TEST_F(DialogTimelineTest, AFunctionClipWithoutABoundRunnerWaits) {
  int calls = 0;
  runner_->BindExternalFunction("Bunyi", [&] { ++calls; });
  auto asset = std::make_shared<CallExternalFunctionClipAsset>();
  asset->FunctionName = "Bunyi";
  ClipPlayer* player = Timeline(asset, false);
  player->Play();
  RunFor(0.5, kFrame);
  EXPECT_EQ(calls, 0);
}

TEST_F(DialogTimelineTest, ASentenceClipShowsItsShareAndCallsItsFunctionOnce) {
  auto graph = Graph(R"({"nodes":[{"id":"s","type":"sentence","characterName":"Darto","text":"0123456789",
                                   "externalFunction":"Mulai"}]})");
  int calls = 0;
  runner_->BindExternalFunction("Mulai", [&] { ++calls; });
  auto asset = std::make_shared<SentencePerformingClipAsset>();
  asset->SentenceNode = std::static_pointer_cast<SentenceNode>(graph->NodesList[0]);
  ClipPlayer* player = Timeline(asset, false);  // the runner on the timeline's own object serves
  player->Play();
  RunFor(0.25, kFrame);
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(said_.skipped.empty());
  EXPECT_EQ(said_.skipped.front(), "");  // progress 0 at the first frame
  EXPECT_EQ(said_.skipped.back().size(), 3u) << "ceil(10 x 0.23)";
  EXPECT_EQ(said_.sentences.back(), "Darto|0123456789");
}

}  // namespace
