#pragma once
// What the farm's HUD shows of the controls, and the switch between PC and Mobile control.
// In Mobile control the on-foot controls (stick, look pad, Sprint, Jump, Tap, Mode1 to Mode5)
// show while the player walks and the truck's buttons with their own look pad while the player
// drives; in PC control neither shows. The crosshair dot marks the centre of the view on foot.
// The mode starts as the farm was built with ("controls.mode", or --controls) and the toggle key
// switches it at any time.

#include "engine/core/behaviour.h"
#include "engine/input/key_code.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class ControlsHud : public Behaviour {
 public:
  KeyCode modeToggleKey = KeyCode::F2;
  Ref<GameObject> footControls;
  Ref<GameObject> driveControls;
  Ref<GameObject> crosshair;

  void Update() override;

  // PC control becomes Mobile control and back.
  static void ToggleControllerMode();

 private:
  void Show();
};

}  // namespace palmgrove
