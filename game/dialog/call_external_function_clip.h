#pragma once
// A timeline clip that calls one of the runner's functions, once per clip, on the first frame in
// which its track is bound to a runner.

#include <memory>
#include <string>

#include "engine/timeline/clip_player.h"
#include "game/engine_aliases.h"

namespace palmgrove::Quillmoor {

class CallExternalFunctionClip : public engine::PlayableBehaviour {
 public:
  std::string FunctionName;

  void ProcessFrame(const engine::ClipFrame& frame) override;
  bool Called() const { return _called; }

 private:
  bool _called = false;
};

class CallExternalFunctionClipAsset : public engine::PlayableAsset {
 public:
  std::string FunctionName;

  std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(GameObject& owner) override;
  // No blending, looping or speed change.
  engine::ClipCaps clipCaps() const override { return engine::ClipCaps::None; }
};

}  // namespace palmgrove::Quillmoor
