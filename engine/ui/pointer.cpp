/*
 * Drives widgets by object name instead of screen position, through the same entry points that
 * apply each widget's interactable rule. When one object refuses, both functions go on to the next
 * of that name.
 */
#include "engine/ui/pointer.h"

#include "engine/core/runtime.h"
#include "engine/ui/widgets.h"

namespace engine {

bool ClickObjectByName(std::string_view name) {
  for (GameObject* go : Runtime::Current().scene().FindAllByName(name, false)) {
    for (auto* target : go->GetComponents<PointerClickTarget>()) {
      if (target->OnPointerClick()) return true;
    }
  }
  return false;
}

bool SetWidgetValueByName(std::string_view name, float value) {
  for (GameObject* go : Runtime::Current().scene().FindAllByName(name, false)) {
    if (auto* dropdown = go->GetComponent<Dropdown>()) {
      // The cast cuts toward zero, so 2.9 asks for option 2.
      if (dropdown->UserSelect(static_cast<int>(value))) return true;
    } else if (auto* slider = go->GetComponent<Slider>()) {
      if (slider->UserSetValue(value)) return true;
    }
  }
  return false;
}

}  // namespace engine
