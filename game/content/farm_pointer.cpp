#include "engine/core/game_object.h"
#include "game/content/farm_scene.h"
#include "game/content/pointer_release.h"

namespace palmgrove {

void BuildFarmPointerRelease() {
  CreateGameObject("PointerRelease")->AddComponent<PointerRelease>([](PointerRelease& p) {
    p.panelNames = {"TokoPanel", "InventoryPanel", "MissionPanel", "ShopPanel", "BagPanel"};
    p.autoPanelNames = {"SellPanel", "SellSuccessPanel"};
  });
}

}  // namespace palmgrove
