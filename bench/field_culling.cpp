// The living field's cost. One culling pass over 5,000 obstacles and 2,000 palms, by grid and by
// rotating pass, with the player walking through the field; and a whole headless frame of the
// farm holding 5,000 obstacles and 500 palms while the player walks (W held).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "engine/settings/settings.h"
#include "game/content/game_setup.h"
#include "game/content/obstacle_templates.h"
#include "game/content/palm_templates.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/plantation/palm_tree_lod.h"
#include "game/plantation/palm_tree_optimizer.h"

using namespace engine;
using namespace palmgrove;

namespace {

constexpr int kObstacles = 5000;
constexpr float kFieldEdge = 700;  // m: 5,000 obstacles about 10 m apart

// A record of `count` obstacles on a square grid over `edge` metres around the origin.
FarmSaveSystem::SpawnedObjectsSaveData FieldRecord(int count, float edge) {
  FarmSaveSystem::SpawnedObjectsSaveData record;
  record.hasSpawned = true;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  const float step = edge / static_cast<float>(side);
  for (int i = 0; i < count; ++i) {
    const bool rock = i % 2 == 0;
    const Vector3 at{-edge / 2 + step * static_cast<float>(i % side), 0, -edge / 2 + step * static_cast<float>(i / side)};
    record.spawnedObjects.push_back({(rock ? "rock_1_" : "tree_1_") + std::to_string(i),
                                     rock ? kRockTemplate : kWildTreeTemplate, rock, at});
  }
  return record;
}

// A palm as the culling sees it: a few renderers and a trunk collider.
void PalmStandIn(GameObject& root) {
  for (int i = 0; i < 4; ++i) root.AddComponent<MeshRenderer>();
  root.AddComponent<CapsuleCollider>();
  root.AddComponent<PalmTreeLOD>();
}

// Where the walking player is after `step` passes: round a 150 m circle, 1.5 m per pass.
Vector3 WalkAt(int step) {
  const float angle = static_cast<float>(step) * 0.01f;
  return {150 * std::cos(angle), 0, 150 * std::sin(angle)};
}

void BM_CullingPass(benchmark::State& state) {
  const bool grid = state.range(0) != 0;
  const auto dir = std::filesystem::temp_directory_path() / "palmgrove-bench-culling";
  Runtime rt(RuntimeOptions{dir, true});
  GameObject* player = CreateGameObject("Player");
  player->SetTag("Player");
  PalmTreeOptimizer* optimizer = nullptr;
  RandomSpawnManager* spawner = nullptr;
  {
    BuildScope build;
    optimizer = CreateGameObject("PalmTreeOptimizer")->AddComponent<PalmTreeOptimizer>([&](PalmTreeOptimizer& o) {
      o.useSpatialGrid = grid;
      o.cullingUpdateInterval = 1e9f;  // the benchmark runs the passes
    });
    spawner = CreateGameObject("RandomSpawnManager")->AddComponent<RandomSpawnManager>([&](RandomSpawnManager& s) {
      s.rockPrefabs = {RockTemplate()};
      s.treePrefabs = {WildTreeTemplate()};
      s.useAsyncSpawning = false;
      s.useSpatialGrid = grid;
      s.showDebug = false;
      s.cullingUpdateInterval = 1e9f;
    });
    const Template palm{"PalmStandIn", PalmStandIn};
    for (int i = 0; i < 2000; ++i) {
      Instantiate(palm, {-450 + 20.0f * static_cast<float>(i % 45), 0, -450 + 20.0f * static_cast<float>(i / 45)});
    }
  }
  rt.Step(1.0 / 60.0);
  const FarmSaveSystem::SpawnedObjectsSaveData record = FieldRecord(kObstacles, kFieldEdge);
  spawner->LoadFromSaveData(&record);
  rt.Step(1.0 / 60.0);
  int step = 0;
  for (auto _ : state) {
    player->transform().SetPosition(WalkAt(step++));
    spawner->RunCullingPass();
    optimizer->RunCullingPass();
  }
  state.counters["obstacles_shown"] = spawner->activeObjectCount;
}

BENCHMARK(BM_CullingPass)->Arg(1)->Arg(0)->ArgName("grid")->Unit(benchmark::kMicrosecond);

void BM_FarmFrame(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "palmgrove-bench-farm-frame";
  std::filesystem::remove_all(dir);
  Runtime rt(RuntimeOptions{dir, true});
  rt.System<SettingsStore>().Set("obstacles.seed", "20240611");
  StartGame(rt);
  for (int i = 0; i < 90; ++i) rt.Step(1.0 / 60.0);  // the start-up field is in place
  const FarmSaveSystem::SpawnedObjectsSaveData record = FieldRecord(kObstacles, kFieldEdge);
  RandomSpawnManager::Instance()->LoadFromSaveData(&record);
  {
    BuildScope build;
    for (int i = 0; i < 500; ++i) {
      GameObject* palm =
          Instantiate(PalmTreeTemplate(), {-60 + 6.0f * static_cast<float>(i % 25), 0, 40 + 6.0f * static_cast<float>(i / 25)});
      palm->AddComponent<PalmTreeLOD>();
    }
  }
  while (RandomSpawnManager::Instance()->IsSpawning()) rt.Step(1.0 / 60.0);
  for (int i = 0; i < 60; ++i) rt.Step(1.0 / 60.0);
  GameObject* player = GameObject::FindWithTag("Player");
  const Vector3 start = player->transform().position();
  rt.System<InputSystem>().QueueKey(KeyCode::W, true);
  for (auto _ : state) rt.Step(1.0 / 60.0);
  state.counters["walked_m"] = Vector3::Distance(start, player->transform().position());
  state.counters["obstacles_shown"] = RandomSpawnManager::Instance()->activeObjectCount;
  rt.System<InputSystem>().QueueKey(KeyCode::W, false);
  rt.Step(1.0 / 60.0);
}

BENCHMARK(BM_FarmFrame)->Unit(benchmark::kMillisecond);

}  // namespace
