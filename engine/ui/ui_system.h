#pragma once
// Routes typing to the focused input field: typed text, Backspace, and Return (or Escape) to end
// editing. While a field has focus the keyboard is the field's alone, so typing a digit into a
// counter never also presses the game's key of that digit.

#include "engine/core/runtime.h"

namespace engine {

class UiSystem : public RuntimeSystem {
 public:
  explicit UiSystem(Runtime& runtime);
  void BeginFrame() override;

 private:
  Runtime& runtime_;
};

}  // namespace engine
