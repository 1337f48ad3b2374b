#pragma once
// In PC control the pointer is locked for mouse look, so the HUD and the panels could not be
// clicked. Holding LeftAlt, or having one of the panels the player opens (the shop) open, frees
// and shows the pointer and holds the player still, so moving the mouse to a button does not
// turn the view. A panel that opens by itself (the sell panel beside the truck) never freezes a
// player on foot: it frees the pointer only while the player drives, to reach its button.
// Both holds are this component's own, so they never undo the well's, the can's or a dialog's.
// Mobile control is left alone (its controls are on screen and the pointer is free anyway).

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/input/key_code.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PointerRelease : public Behaviour {
 public:
  KeyCode holdKey = KeyCode::LeftAlt;
  std::vector<std::string> panelNames;      // opened by the player: free the pointer and hold the player
  std::vector<std::string> autoPanelNames;  // open by themselves: free the pointer only while driving

  void Start() override;
  void Update() override;
  void OnDisable() override;

  bool pointerFreed() const { return pointerFreed_; }
  bool controlHeld() const { return controlHeld_; }

 private:
  void Hold(bool pointerFree, bool control);

  std::vector<Ref<GameObject>> panels_;
  std::vector<Ref<GameObject>> autoPanels_;
  bool pointerFreed_ = false;
  bool controlHeld_ = false;
};

}  // namespace palmgrove
