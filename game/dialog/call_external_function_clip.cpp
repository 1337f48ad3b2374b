/*
 * Passes a function name from the timeline asset to its clip, which calls it through the dialog
 * runner bound to the track.
 */
#include "game/dialog/call_external_function_clip.h"

#include "game/dialog/dialog_behaviour.h"

namespace palmgrove::Quillmoor {

void CallExternalFunctionClip::ProcessFrame(const engine::ClipFrame& frame) {
  if (_called || FunctionName.empty()) return;
  auto* runner = dynamic_cast<DialogBehaviour*>(frame.boundObject);
  if (!runner) return;
  // Set before the call, so a frame processed during the function cannot call it again.
  _called = true;
  runner->ExternalFunctionsHandler.CallExternalFunction(FunctionName);
}

std::unique_ptr<engine::PlayableBehaviour> CallExternalFunctionClipAsset::CreatePlayable(GameObject& /*owner*/) {
  auto clip = std::make_unique<CallExternalFunctionClip>();
  clip->FunctionName = FunctionName;
  return clip;
}

}  // namespace palmgrove::Quillmoor
