/*
 * Drives a runner from a timeline by turning clip time into a share of the sentence.
 * CreatePlayable supplies the node and runner; ProcessFrame tries the bound object when the runner
 * is missing.
 */
#include "game/dialog/sentence_performing_clip.h"

#include "engine/core/game_object.h"

namespace palmgrove::Quillmoor {

void SentencePerformingClip::ProcessFrame(const engine::ClipFrame& frame) {
  if (!DialogBehaviour) DialogBehaviour = dynamic_cast<::palmgrove::Quillmoor::DialogBehaviour*>(frame.boundObject);
  ::palmgrove::Quillmoor::DialogBehaviour* runner = DialogBehaviour.get();
  if (!runner || !SentenceNode) return;
  // One second into a four-second clip gives 0.25; a clip without length counts as complete, which
  // avoids dividing by zero.
  const float progress = frame.duration > 0 ? static_cast<float>(frame.localTime / frame.duration) : 1.0f;
  if (!_isTextDisplayStarted) {
    // Limits the external call to one per graph start.
    _isTextDisplayStarted = true;
    if (SentenceNode->IsExternalFunc()) runner->CallExternalFunction(SentenceNode->GetExternalFunctionName());
  }
  runner->PerformSentenceNode(SentenceNode, progress);
}

std::unique_ptr<engine::PlayableBehaviour> SentencePerformingClipAsset::CreatePlayable(GameObject& owner) {
  auto clip = std::make_unique<SentencePerformingClip>();
  clip->SentenceNode = SentenceNode.lock();
  clip->DialogBehaviour = owner.GetComponent<::palmgrove::Quillmoor::DialogBehaviour>();
  return clip;
}

}  // namespace palmgrove::Quillmoor
