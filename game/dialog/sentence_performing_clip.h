#pragma once
// A timeline clip that shows one sentence on a runner: as the clip plays, the runner shows the
// share of the sentence that the clip's progress has reached (the display shows it whole).

#include <memory>

#include "engine/timeline/clip_player.h"
#include "game/dialog/dialog_behaviour.h"
#include "game/dialog/sentence_node.h"
#include "game/engine_aliases.h"

namespace palmgrove::Quillmoor {

class SentencePerformingClip : public engine::PlayableBehaviour {
 public:
  std::shared_ptr<::palmgrove::Quillmoor::SentenceNode> SentenceNode;
  Ref<::palmgrove::Quillmoor::DialogBehaviour> DialogBehaviour;

  void OnGraphStart() override { _isTextDisplayStarted = false; }
  void ProcessFrame(const engine::ClipFrame& frame) override;

 private:
  bool _isTextDisplayStarted = false;
};

class SentencePerformingClipAsset : public engine::PlayableAsset {
 public:
  // The sentence node, resolved when the clip is made for playing.
  std::weak_ptr<::palmgrove::Quillmoor::SentenceNode> SentenceNode;

  // The clip's runner is the runner on the object that owns the timeline, when there is one.
  std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(GameObject& owner) override;
};

}  // namespace palmgrove::Quillmoor
