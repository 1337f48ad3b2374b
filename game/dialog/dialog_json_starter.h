#pragma once
// Starts a dialog on a runner from a graph, a JSON text asset or a resource path, registers the
// functions of its list first, and raises its own start and finish events. It has no guard of
// its own: a start while a dialog runs restarts the runner.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/files/resources.h"
#include "game/dialog/dialog_behaviour.h"
#include "game/dialog/function_binding.h"
#include "game/engine_aliases.h"

namespace palmgrove::Quillmoor {

class DialogJsonStarter : public Behaviour {
 public:
  Ref<DialogBehaviour> dialogBehaviour;
  std::shared_ptr<DialogNodeGraph> nodeGraph;
  engine::TextAssetRef jsonFile;
  std::string resourcesPath;
  bool autoStart = false;
  std::vector<std::shared_ptr<ExternalFunctionBinding>> externalFunctionBindings;
  WiredEvent<> onDialogStarted;
  WiredEvent<> onDialogFinished;

  void Start() override;

  // The first source that is set: the graph, the asset, then a non-empty resource path.
  void StartDialog();
  void StartDialogFromNodeGraph(std::shared_ptr<DialogNodeGraph> graph);
  void StartDialogFromAsset(const engine::TextAssetRef& asset);
  void StartDialogFromPath(const std::string& path);

 private:
  // The runner, with the list bound and the start announced; null (with the error) without one.
  DialogBehaviour* Begin();
  DialogBehaviour::HandlerCallback FinishCallback();
  // A start that found nothing to play still ends, so wiring that froze the player lets go.
  void FailedStart() { onDialogFinished.Invoke(); }
};

}  // namespace palmgrove::Quillmoor
