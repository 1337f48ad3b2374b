#pragma once
// In PC control the pointer is locked for mouse look, so the HUD and the panels could not be
// clicked. Holding LeftAlt, or having one of the listed panels open, frees and shows the
// pointer; the player stands still meanwhile, so moving the mouse to a button does not turn the
// view. Mobile control is left alone (its controls are on screen).

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/input/key_code.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PointerRelease : public Behaviour {
 public:
  KeyCode holdKey = KeyCode::LeftAlt;
  std::vector<std::string> panelNames;  // objects that free the pointer while active

  void Start() override;
  void Update() override;

  bool pointerFreed() const { return freed_; }

 private:
  std::vector<Ref<GameObject>> panels_;
  bool freed_ = false;
};

}  // namespace palmgrove
