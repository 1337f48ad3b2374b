#include "engine/ui/ui_system.h"

#include "engine/input/input_system.h"
#include "engine/ui/widgets.h"

namespace engine {

void UiSystem::BeginFrame() {
  InputField* field = InputField::Focused();
  if (!field) return;
  const InputSystem& input = runtime_.System<InputSystem>();
  if (!input.inputString().empty()) field->Type(input.inputString());
  if (input.GetKeyDown(KeyCode::Backspace)) field->Backspace();
  if (input.GetKeyDown(KeyCode::Return)) field->EndEdit();
}

}  // namespace engine
