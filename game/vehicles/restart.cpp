#include "game/vehicles/restart.h"

#include "engine/core/runtime.h"

namespace palmgrove::Torvane {

// The scene is loaded by name at the end of the frame, as every scene load is.
void Restart::OnRestart() {
  Runtime& runtime = Runtime::Current();
  runtime.LoadScene(runtime.activeSceneName());
}

}  // namespace palmgrove::Torvane
