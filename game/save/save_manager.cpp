#include "game/save/save_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/core/single_instance.h"

namespace palmgrove {

SaveManager* SaveManager::Instance() {
  if (!instance_) instance_ = FindObjectOfType<SaveManager>();
  return instance_.get();
}

void SaveManager::Awake() {
  if (RegisterSingleInstance(instance_, *this)) DontDestroyOnLoad(&gameObject());
}

void SaveManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

}  // namespace palmgrove
