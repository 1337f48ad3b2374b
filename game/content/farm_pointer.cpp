#include "engine/core/game_object.h"
#include "game/content/escape_key.h"
#include "game/content/farm_scene.h"
#include "game/content/pointer_release.h"

namespace palmgrove {

void BuildFarmPointerRelease() {
  CreateGameObject("PointerRelease")->AddComponent<PointerRelease>([](PointerRelease& p) {
    p.panelNames = {"TokoPanel"};
    p.autoPanelNames = {"SellPanel", "SellSuccessPanel"};
  });
  CreateGameObject("EscapeKey")->AddComponent<EscapeKey>([](EscapeKey& e) {
    e.panels = {{"TokoPanel", "TutupTokoButton"}, {"SellSuccessPanel", "SellSuccessCloseButton"}};
  });
}

}  // namespace palmgrove
