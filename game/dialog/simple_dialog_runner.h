#pragma once
// The game's generic dialog starter: plays a graph, a JSON text asset or a resource path on a
// runner, after an optional delay, with its own input options (skipping, typing speed, continue
// keys or none at all), and refuses a second start while its own dialog runs.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/files/resources.h"
#include "engine/input/key_code.h"
#include "game/dialog/dialog_behaviour.h"
#include "game/dialog/function_binding.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class SimpleDialogRunner : public Behaviour {
 public:
  // "References"
  Ref<Quillmoor::DialogBehaviour> dialogBehaviour;
  // "Dialog Source (pilih salah satu)"
  std::shared_ptr<Quillmoor::DialogNodeGraph> dialogGraph;
  engine::TextAssetRef dialogJsonAsset;
  std::string dialogResourcesPath;
  // "Options"
  bool autoStart = false;
  float delayBeforeStart = 0;  // game seconds
  bool autoContinue = false;   // the dialog moves on without any key
  bool allowTextSkipping = true;
  Quillmoor::DialogKeyList continueKeyCodes{engine::MouseButton::Left};
  float typingCharDelay = 0.03f;  // seconds
  // "External Function Bindings (Opsional)"
  std::vector<std::shared_ptr<FunctionBinding>> externalFunctionBindings;
  // "Events"
  WiredEvent<> onDialogStarted;
  WiredEvent<> onDialogFinished;
  WiredEvent<> onDialogStartFailed;

  void Start() override;

  // With the configured delay, or at once without one.
  void StartDialog();
  // Makes the asset the source (the graph no longer counts) and starts.
  void StartDialogFromAsset(const engine::TextAssetRef& asset);
  // Makes the graph the source (the asset no longer counts) and starts.
  void StartDialogFromGraph(std::shared_ptr<Quillmoor::DialogNodeGraph> graph);

  bool IsDialogRunning() const { return isDialogRunning; }

 private:
  Routine StartAfterDelay();
  void StartNow();
  void ApplyInputOptions(Quillmoor::DialogBehaviour& runner) const;
  // The dialog could not start after its start was announced.
  void FailStart();

  bool isDialogRunning = false;
};

}  // namespace palmgrove
