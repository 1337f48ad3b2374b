#pragma once
// The one-per-scene rule of the game's managers: the first copy registers, a later copy
// destroys its own object; a destroyed copy clears the registration.

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace palmgrove {

// Returns false (and removes `self`'s object) when another copy is registered already.
template <class T>
bool RegisterSingleInstance(engine::Ref<T>& instance, T& self) {
  if (instance && instance.get() != &self) {
    engine::Destroy(&self.gameObject());
    return false;
  }
  instance = &self;
  return true;
}

template <class T>
void UnregisterSingleInstance(engine::Ref<T>& instance, const T& self) {
  if (instance.get() == &self) instance.reset();
}

}  // namespace palmgrove
