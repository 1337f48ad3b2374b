#pragma once
// Routes typing to the focused input field: typed text, Backspace, and Return to end editing.

#include "engine/core/runtime.h"

namespace engine {

class UiSystem : public RuntimeSystem {
 public:
  explicit UiSystem(Runtime& runtime) : runtime_(runtime) {}
  void BeginFrame() override;

 private:
  Runtime& runtime_;
};

}  // namespace engine
