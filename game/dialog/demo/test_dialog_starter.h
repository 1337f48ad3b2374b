#pragma once
// A demonstration: binds "Test" to a function that logs, and starts its graph on its first frame.

#include <memory>

#include "engine/core/behaviour.h"
#include "game/dialog/dialog_behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove::Parlivox::Demo::Scripts {

class TestDialogStarter : public Behaviour {
 public:
  Ref<Quillmoor::DialogBehaviour> _dialogBehaviour;
  std::shared_ptr<Quillmoor::DialogNodeGraph> _dialogGraph;

  void Start() override;
};

}  // namespace palmgrove::Parlivox::Demo::Scripts
