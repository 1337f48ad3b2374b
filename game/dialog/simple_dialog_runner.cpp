/*
 * Starts a dialog from the configured source and reports start, end and failure through events.
 * The public entries meet in StartNow, directly or after a delay, where options and function
 * bindings are applied before the runner gets the source. isDialogRunning is set there and cleared
 * by the finish callback or FailStart.
 */
#include "game/dialog/simple_dialog_runner.h"

#include <algorithm>
#include <cctype>

#include "engine/log/log.h"

namespace palmgrove {

using Quillmoor::DialogBehaviour;
using Quillmoor::DialogKeyList;

void SimpleDialogRunner::Start() {
  // Uses the coroutine even with zero delay, whereas StartDialog then starts at once.
  if (autoStart) StartCoroutine(StartAfterDelay());
}

void SimpleDialogRunner::StartDialog() {
  if (delayBeforeStart > 0) {
    StartCoroutine(StartAfterDelay());
  } else {
    StartNow();
  }
}

void SimpleDialogRunner::StartDialogFromAsset(const engine::TextAssetRef& asset) {
  dialogJsonAsset = asset;
  // StartNow tries the graph first, so one left here would win over the new asset.
  dialogGraph.reset();
  StartDialog();
}

void SimpleDialogRunner::StartDialogFromGraph(std::shared_ptr<Quillmoor::DialogNodeGraph> graph) {
  dialogGraph = std::move(graph);
  dialogJsonAsset.reset();
  StartDialog();
}

Routine SimpleDialogRunner::StartAfterDelay() {
  co_await WaitForSeconds{delayBeforeStart};  // at least until the next frame
  StartNow();
}

void SimpleDialogRunner::ApplyInputOptions(DialogBehaviour& runner) const {
  runner.SetIsCanSkippingText(allowTextSkipping);
  runner.SetCharDelay(typingCharDelay);
  if (autoContinue) {
    runner.SetNextSentenceKeyCodes(std::make_shared<DialogKeyList>());
  } else if (!continueKeyCodes.empty()) {
    runner.SetNextSentenceKeyCodes(std::make_shared<DialogKeyList>(continueKeyCodes));
  } else {
    // An empty list means no key is awaited, so without autoContinue the left button stands in.
    runner.SetNextSentenceKeyCodes(std::make_shared<DialogKeyList>(DialogKeyList{engine::MouseButton::Left}));
  }
}

void SimpleDialogRunner::FailStart() {
  // Cleared before the events, so their handlers already see the dialog as not running.
  isDialogRunning = false;
  onDialogStartFailed.Invoke();
  // The start was announced: its end follows, so wiring that froze the player lets go.
  onDialogFinished.Invoke();
}

void SimpleDialogRunner::StartNow() {
  // Tested when the delay ends, not at the request: of two waiting starts, the later is dropped if
  // the first dialog still runs.
  if (isDialogRunning) return;
  DialogBehaviour* runner = dialogBehaviour.get();
  if (!runner) {
    engine::Log::Error("[SimpleDialogRunner] DialogBehaviour belum di-assign.");
    // The start was not announced yet, so no finish event follows.
    onDialogStartFailed.Invoke();
    return;
  }
  ApplyInputOptions(*runner);
  // Skips null slots and names that are empty or all white space.
  BindExternalFunctions(*runner, externalFunctionBindings, [](const FunctionBinding* b) {
    return b && std::any_of(b->functionName.begin(), b->functionName.end(),
                            [](unsigned char c) { return !std::isspace(c); });
  });
  // Set before the event and the runner call, so a listener can't start a second dialog and a
  // finish during the call isn't overwritten.
  isDialogRunning = true;
  onDialogStarted.Invoke();

  // The component may be gone when the dialog ends, so the callback tests this reference before
  // using it.
  const Ref<SimpleDialogRunner> self(this);
  auto finished = [self](Quillmoor::DialogVariablesHandler*) {
    SimpleDialogRunner* s = self.get();
    if (!s) return;
    s->isDialogRunning = false;
    s->onDialogFinished.Invoke();
  };
  bool started = true;
  if (dialogGraph) {
    runner->StartDialog(dialogGraph, {}, finished);
  } else if (dialogJsonAsset) {
    started = runner->StartDialogFromJsonAsset(dialogJsonAsset, {}, finished);
  } else if (!dialogResourcesPath.empty()) {
    started = runner->StartDialogFromJson(dialogResourcesPath, {}, finished);
  } else {
    engine::Log::Error("[SimpleDialogRunner] Sumber dialog kosong. Isi Graph atau JSON Asset atau Resources Path.");
    started = false;
  }
  if (!started) FailStart();
}

}  // namespace palmgrove
