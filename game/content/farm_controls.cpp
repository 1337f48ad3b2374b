#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/content/controls_hud.h"
#include "game/content/farm_scene.h"

namespace palmgrove {

namespace {
GameObject* Named(const char* name) {
  // The controls start hidden, so the search includes inactive objects.
  const auto found = Runtime::Current().scene().FindAllByName(name, true);
  return found.empty() ? nullptr : found.front();
}
}  // namespace

void BuildFarmControls() {
  CreateGameObject("ControlsHud")->AddComponent<ControlsHud>([](ControlsHud& c) {
    c.footControls = Named("MobileControls");
    c.driveControls = Named("DriveControls");
    c.crosshair = Named("Crosshair");
  });
}

}  // namespace palmgrove
