#pragma once
// Escape, as a player at the keyboard expects it. With a panel open it closes the panel, through
// the panel's own close button as a click would (so the panel tidies up as it always does), or
// leaves it to a panel that answers Escape itself. With no panel open, in PC control, it frees
// the pointer and holds the player still, as holding LeftAlt does, until Escape is pressed
// again; the hold is this component's own, so it never undoes another's. A focused text field
// takes Escape first, to end its editing.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/input/key_code.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class EscapeKey : public Behaviour {
 public:
  struct ClosablePanel {
    std::string panelName;
    std::string closeButtonName;  // clicked to close it; empty: the panel closes itself on Escape
  };

  KeyCode key = KeyCode::Escape;
  std::vector<ClosablePanel> panels;  // the first open one closes

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

  bool pointerFreed() const { return held_; }

 private:
  // Whether a panel is open (or was, as the last frame ended: one that closed itself on this
  // frame's Escape still counts); the first with a close button is closed.
  bool CloseAnOpenPanel();
  bool AnyOpen() const;
  void Hold(bool held);

  struct Found {
    Ref<GameObject> panel;
    std::string closeButtonName;
  };
  std::vector<Found> found_;
  bool openAtLastFrameEnd_ = false;
  bool held_ = false;
};

}  // namespace palmgrove
