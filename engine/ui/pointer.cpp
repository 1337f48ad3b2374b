#include "engine/ui/pointer.h"

#include "engine/core/runtime.h"

namespace engine {

bool ClickObjectByName(std::string_view name) {
  for (GameObject* go : Runtime::Current().scene().FindAllByName(name, false)) {
    for (auto* target : go->GetComponents<PointerClickTarget>()) {
      if (target->OnPointerClick()) return true;
    }
  }
  return false;
}

}  // namespace engine
