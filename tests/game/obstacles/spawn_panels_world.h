/*
 * Builds a ground box and then a spawner on top of it, with the caller's changes applied after the
 * shared settings so that a test can override them.
 */
#pragma once
// Open ground and an obstacle spawner with the game's templates, for the spawner's panels.

#include <functional>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/content/obstacle_templates.h"
#include "game/obstacles/random_spawn_manager.h"

namespace spawn_panels_testing {

inline palmgrove::RandomSpawnManager* BuildSpawner(const std::function<void(palmgrove::RandomSpawnManager&)>& tune = {}) {
  using namespace engine;
  GameObject* ground = CreateGameObject("Tanah");
  // The box is 1 high, so its centre at -0.5 puts the surface at y = 0.
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {400, 1, 400}; });
  return CreateGameObject("RandomSpawnManager")
      ->AddComponent<palmgrove::RandomSpawnManager>([&](palmgrove::RandomSpawnManager& s) {
        s.spawnAreaSize = {100, 10, 100};
        s.rockPrefabs = {palmgrove::RockTemplate()};
        s.treePrefabs = {palmgrove::WildTreeTemplate()};
        s.tickCount = [] { return 77; };
        // An empty std::function throws when called, so a caller that passes none is skipped.
        if (tune) tune(s);
      });
}

}  // namespace spawn_panels_testing
