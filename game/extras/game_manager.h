#pragma once
// Raises the scene's wired event when the scene says its cinematic has ended.

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class GameManager : public Behaviour {
 public:
  WiredEvent<> onAfterCinematic;

  void AfterCinematic() { onAfterCinematic.Invoke(); }
};

}  // namespace palmgrove
