/*
 * Runs a dialog from one of several sources and frames it with a start and a finish event. Each
 * entry point first calls Begin, which binds the functions and announces the start, and then hands
 * the source to the runner with a finish callback. If the runner reports a failed start,
 * FailedStart raises the finish event instead.
 */
#include "game/dialog/dialog_json_starter.h"

#include "engine/log/log.h"

namespace palmgrove::Quillmoor {

void DialogJsonStarter::Start() {
  if (autoStart) StartDialog();
}

DialogBehaviour* DialogJsonStarter::Begin() {
  DialogBehaviour* runner = dialogBehaviour.get();
  if (!runner) {
    engine::Log::Error("[DialogJsonStarter] DialogBehaviour is not assigned!");
    return nullptr;
  }
  // Null entries and entries without a function name are filtered out. Binding comes before the
  // start, so the functions are in place when the dialog first calls one.
  BindExternalFunctions(*runner, externalFunctionBindings,
                   [](const ExternalFunctionBinding* b) { return b && !b->functionName.empty(); });
  onDialogStarted.Invoke();
  return runner;
}

DialogBehaviour::HandlerCallback DialogJsonStarter::FinishCallback() {
  // The callback holds a Ref, not `this`, and looks it up when the dialog ends, so a starter that
  // is gone by then is skipped.
  const Ref<DialogJsonStarter> self(this);
  return [self](DialogVariablesHandler*) {
    if (DialogJsonStarter* s = self.get()) s->onDialogFinished.Invoke();
  };
}

void DialogJsonStarter::StartDialog() {
  DialogBehaviour* runner = Begin();
  if (!runner) return;
  // Stays true for a graph, as that start returns no result to check.
  bool started = true;
  if (nodeGraph) {
    runner->StartDialog(nodeGraph, {}, FinishCallback());
  } else if (jsonFile) {
    started = runner->StartDialogFromJsonAsset(jsonFile, {}, FinishCallback());
  } else if (!resourcesPath.empty()) {
    started = runner->StartDialogFromJson(resourcesPath, {}, FinishCallback());
  } else {
    engine::Log::Error("[DialogJsonStarter] No Dialog source assigned!");
    started = false;
  }
  if (!started) FailedStart();
}

void DialogJsonStarter::StartDialogFromNodeGraph(std::shared_ptr<DialogNodeGraph> graph) {
  if (DialogBehaviour* runner = Begin()) runner->StartDialog(std::move(graph), {}, FinishCallback());
}

void DialogJsonStarter::StartDialogFromAsset(const engine::TextAssetRef& asset) {
  DialogBehaviour* runner = Begin();
  if (runner && !runner->StartDialogFromJsonAsset(asset, {}, FinishCallback())) FailedStart();
}

void DialogJsonStarter::StartDialogFromPath(const std::string& path) {
  DialogBehaviour* runner = Begin();
  if (runner && !runner->StartDialogFromJson(path, {}, FinishCallback())) FailedStart();
}

}  // namespace palmgrove::Quillmoor
