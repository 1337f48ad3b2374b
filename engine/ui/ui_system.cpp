/*
 * Hands the keyboard to the focused input field: the constructor registers the capture test with
 * the input system, and BeginFrame passes on the typed text and key presses.
 */
#include "engine/ui/ui_system.h"

#include "engine/input/input_system.h"
#include "engine/ui/widgets.h"

namespace engine {

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime) {
  runtime.System<InputSystem>().SetKeyboardCapture([] { return InputField::Focused() != nullptr; });
}

void UiSystem::BeginFrame() {
  InputField* field = InputField::Focused();
  if (!field) return;
  const InputSystem& input = runtime_.System<InputSystem>();
  if (!input.inputString().empty()) field->Type(input.inputString());
  for (const KeyCode key : input.capturedKeyDowns()) {
    if (key == KeyCode::Backspace) {
      field->Backspace();
    } else if (key == KeyCode::Return || key == KeyCode::Escape) {
      // This frame's text has already gone in, so the field ends with it; keys after this one are
      // dropped.
      field->EndEdit();
      return;
    }
  }
}

}  // namespace engine
