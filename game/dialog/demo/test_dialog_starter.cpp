/*
 * Starts the assigned graph once both the runner and the graph are known to be set.
 */
#include "game/dialog/demo/test_dialog_starter.h"

#include "engine/log/log.h"

namespace palmgrove::Parlivox::Demo::Scripts {

void TestDialogStarter::Start() {
  Quillmoor::DialogBehaviour* runner = _dialogBehaviour.get();
  if (!runner) {
    Log::Error("DialogBehaviour belum di-assign di Inspector!");
    return;
  }
  if (!_dialogGraph) {
    Log::Error("DialogNodeGraph belum di-assign di Inspector!");
    return;
  }
  // Bound first because StartDialog may reach a function node before it returns.
  runner->BindExternalFunction("Test", [] { Log::Info("External function works!"); });
  runner->StartDialog(_dialogGraph);
}

}  // namespace palmgrove::Parlivox::Demo::Scripts
