/*
 * Builds the whole farm by running the area builders in a fixed order. The player follows the
 * economy because its watering can searches for the InventoryManager while being built.
 */
#include "game/content/farm_scene.h"

namespace palmgrove {

void BuildFarmScene() {
  BuildFarmServices();
  BuildFarmHud();
  BuildFarmEconomy();
  BuildFarmSky();
  BuildFarmGround();
  BuildFarmPlayer();
  BuildFarmPlantation();
  BuildFarmObstacles();
  BuildFarmFields();
  BuildFarmVehicles();
  BuildFarmScreens();
  BuildFarmStatistics();
  BuildFarmFoodBag();
  BuildFarmPointerRelease();
  BuildFarmDialog();
  BuildFarmRats();
  BuildFarmControls();
  BuildFarmOnline();
  BuildFarmSettings();
  BuildFarmDeveloperTools();
}

}  // namespace palmgrove
