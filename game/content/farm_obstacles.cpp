// The land still to clear: a few rocks and wild trees placed by hand ahead and to the right of
// the start, clear of the plots, the well, the truck, the road and the view of the sky at the
// start. Walked up to from the start, the first rock has the first wild tree within the axe's
// reach behind it on the right, to be felled away from everything.

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"
#include "game/content/farm_scene.h"
#include "game/content/obstacle_templates.h"
#include "game/engine_aliases.h"

namespace palmgrove {

namespace {
struct Placed {
  const char* templateName;
  const char* name;
  Vector3 position;
  float yaw;  // degrees
};

constexpr Placed kObstacles[] = {
    {kRockTemplate, "Batu_1", {2.5f, 0, 12}, 11.8f},
    {kRockTemplate, "Batu_2", {6, 0, 3}, 110},
    {kWildTreeTemplate, "PohonLiar_1", {3.1f, 0, 10}, 0},
    {kWildTreeTemplate, "PohonLiar_2", {5, 0, 15}, 45},
};
}  // namespace

void BuildFarmObstacles() {
  const Runtime& runtime = Runtime::Current();
  BuildScope build;
  for (const Placed& p : kObstacles) {
    const Template* obstacle = runtime.FindTemplate(p.templateName);
    if (!obstacle) continue;  // the templates are registered with the game
    GameObject* go = Instantiate(*obstacle, p.position, Quaternion::Euler(0, p.yaw, 0));
    go->name = p.name;
  }
}

}  // namespace palmgrove
