#include "engine/ui/pointer.h"

#include "engine/core/runtime.h"

namespace engine {

bool ClickObjectByName(std::string_view name) {
  for (GameObject* root : Runtime::Current().scene().RootObjects()) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* go = stack.back();
      stack.pop_back();
      if (!go->activeInHierarchy() || go->IsDestroyPending()) continue;
      if (go->name == name) {
        for (auto* target : go->GetComponents<PointerClickTarget>()) {
          if (target->OnPointerClick()) return true;
        }
      }
      for (Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
    }
  }
  return false;
}

}  // namespace engine
