#pragma once
// A game function a starter registers on the runner: the name a dialog calls, and the event the
// scene wired to it. Lists hold them by pointer, so a registered function keeps its entry alive
// and an empty slot can be told apart.

#include <memory>
#include <string>
#include <vector>

#include "engine/events/event.h"
#include "game/dialog/dialog_behaviour.h"

namespace palmgrove {

namespace Quillmoor {
struct ExternalFunctionBinding {
  std::string functionName;
  engine::WiredEvent<> onCalled;
};
}  // namespace Quillmoor

// The game's own binding record, used by its generic starter.
struct FunctionBinding {
  std::string functionName;
  engine::WiredEvent<> onCalled;
};

// Registers each usable entry on the runner, in list order, with a function that raises its
// onCalled. `usable` decides which entries count.
template <class Binding, class Usable>
void BindExternalFunctions(Quillmoor::DialogBehaviour& runner, const std::vector<std::shared_ptr<Binding>>& list,
                      Usable usable) {
  for (const std::shared_ptr<Binding>& entry : list) {
    if (!usable(entry.get())) continue;
    runner.BindExternalFunction(entry->functionName, [entry] { entry->onCalled.Invoke(); });
  }
}

}  // namespace palmgrove
