#pragma once
// The timeline track that drives a dialog runner: bound to one runner, it holds sentence clips
// and function clips.

#include "engine/math/color.h"
#include "engine/timeline/clip_player.h"

namespace palmgrove::Quillmoor {

class DialogBehaviourTrack : public engine::TrackAsset {
 public:
  // The colour a timeline editor shows the track in.
  static constexpr engine::Color kTrackColor{0.2f, 0.7f, 1.0f, 1.0f};
};

}  // namespace palmgrove::Quillmoor
