#include "game/content/farm_scene.h"

namespace palmgrove {

void BuildFarmScene() {
  BuildFarmServices();
  BuildFarmHud();
  BuildFarmGround();
  BuildFarmPlayer();
}

}  // namespace palmgrove
