/*
 * Sets up two scene objects that know the farm's panels only by name: one frees the pointer for
 * them, the other pairs panels with their closing buttons for Escape. InventoryPanel and
 * MissionPanel are made under these same strings by BuildFarmScreens, so a panel or button renamed
 * there has to be renamed here too.
 */
#include "engine/core/game_object.h"
#include "game/content/escape_key.h"
#include "game/content/farm_scene.h"
#include "game/content/pointer_release.h"

namespace palmgrove {

void BuildFarmPointerRelease() {
  CreateGameObject("PointerRelease")->AddComponent<PointerRelease>([](PointerRelease& p) {
    p.panelNames = {"TokoPanel", "InventoryPanel", "MissionPanel", "ShopPanel", "BagPanel", "StatistikPanel",
                    "PengaturanPanel", "SpawnSettingsPanel"};
    p.autoPanelNames = {"SellPanel", "SellSuccessPanel", "PopupPabrik"};
  });
  CreateGameObject("EscapeKey")->AddComponent<EscapeKey>([](EscapeKey& e) {
    // The warung and the bag close themselves on Escape.
    e.panels = {{"TokoPanel", "TutupTokoButton"},
                {"InventoryPanel", "KembaliButton"},
                {"MissionPanel", "TutupMisiButton"},
                {"ShopPanel", ""},
                {"BagPanel", ""},
                {"SellSuccessPanel", "SellSuccessCloseButton"},
                {"StatistikPanel", "TutupStatistikButton"},
                {"SpawnSettingsPanel", "SpawnCloseButton"},
                {"PengaturanPanel", "TutupPengaturanButton"}};
  });
}

}  // namespace palmgrove
