#pragma once
// Marks an object the hand can name and, when the scene wired something to it, use.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class InteractableData : public Behaviour {
 public:
  std::string objectName = "Objek";  // shown while the object is under the screen centre
  WiredEvent<> onInteract;           // no wired listener: the object is only named

  // Interactive when the scene wired at least one listener; run-time listeners do not count.
  bool CanInteract() const { return onInteract.GetPersistentEventCount() > 0; }
  void Interact() const {
    if (CanInteract()) onInteract.Invoke();
  }
};

}  // namespace palmgrove
