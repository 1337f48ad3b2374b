// The land still to clear. A few rocks and wild trees placed by hand ahead and to the right of
// the start, clear of the plots, the well, the truck, the road and the view of the sky at the
// start: walked up to from the start, the first rock has the first wild tree within the axe's
// reach behind it on the right, to be felled away from everything. Beyond them, past the house,
// the obstacle spawner covers the land with a seeded field of rocks and wild trees. Both are
// saved with the obstacle file: what the player cleared stays cleared.

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"
#include "engine/settings/settings.h"
#include "game/content/farm_scene.h"
#include "game/content/obstacle_templates.h"
#include "game/engine_aliases.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/obstacles/spawned_object_tracker.h"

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
// The field: the land right of the house, from the start's row to the factory's, with the
// road, the plots, the house and the demo palm left of it.
constexpr Vector3 kFieldCentre{41, 0, 50};
constexpr Vector3 kFieldSize{50, 10, 90};
constexpr int kFieldObstacles = 50;

void BuildSpawner(const Runtime& runtime) {
  // "obstacles.seed" (settings.json, or PALMGROVE_OBSTACLES_SEED): the seed of every fresh field
  // instead of the tick count, so that a test or a demonstration gets the same field each time.
  const auto seed = Settings::GetNumber("obstacles.seed", std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max());
  GameObject* spawner = CreateGameObject("RandomSpawnManager");
  spawner->transform().SetPosition(kFieldCentre);
  spawner->AddComponent<RandomSpawnManager>([&](RandomSpawnManager& s) {
    if (seed) s.tickCount = [fixed = static_cast<std::int32_t>(*seed)] { return fixed; };
    s.spawnAreaSize = kFieldSize;
    s.totalSpawnCount = kFieldObstacles;
    if (const Template* rock = runtime.FindTemplate(kRockTemplate)) s.rockPrefabs = {*rock};
    if (const Template* tree = runtime.FindTemplate(kWildTreeTemplate)) s.treePrefabs = {*tree};
  });
}
}  // namespace

void BuildFarmObstacles() {
  const Runtime& runtime = Runtime::Current();
  BuildScope build;
  for (const Placed& p : kObstacles) {
    const Template* obstacle = runtime.FindTemplate(p.templateName);
    if (!obstacle) continue;  // the templates are registered with the game
    GameObject* go = Instantiate(*obstacle, p.position, Quaternion::Euler(0, p.yaw, 0));
    go->name = p.name;
    go->AddComponent<SpawnedObjectTracker>([&](SpawnedObjectTracker& t) {
      t.objectId = p.name;
      t.isRock = p.templateName == std::string_view(kRockTemplate);
    });
  }
  BuildSpawner(runtime);
}

}  // namespace palmgrove
