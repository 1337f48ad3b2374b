#include "game/content/farm_scene.h"

namespace palmgrove {

void BuildFarmScene() {
  BuildFarmServices();
  BuildFarmHud();
  BuildFarmEconomy();
}

}  // namespace palmgrove
