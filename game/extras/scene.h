#pragma once
// Menu button handlers the scene wires to its buttons: open a scene by name, quit, open a web
// link in the system's browser.

#include <string>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class Scene : public Behaviour {
 public:
  // Loads the named scene in place of this one (at the end of the frame).
  void OpenScene(const std::string& sceneName);
  void QuitGame();
  // Only http and https links are opened.
  void openURL(const std::string& link);
};

}  // namespace palmgrove
