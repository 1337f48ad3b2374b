#pragma once
// Palms made from the game's own template, on a fresh runtime with a seeded random source.

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/content/farm_scene.h"
#include "game/content/palm_templates.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_saveable.h"
#include "support/test_runtime.h"

namespace palm_testing {

using namespace engine;
using palmgrove::PalmTreeGrowth;
using palmgrove::PalmTreeSaveable;

class PalmTest : public testing_support::RuntimeTest {
 protected:
  PalmTest() { Random::InitState(20240611u); }

  // A palm from the template; `setup` sets fields before Awake, as the editor would.
  PalmTreeGrowth& MakePalm(const std::function<void(PalmTreeGrowth&)>& setup = {}, Vector3 position = {}) {
    GameObject* root = nullptr;
    {
      BuildScope build;
      root = Instantiate(palmgrove::PalmTreeTemplate(), position);
      if (setup) setup(*root->GetComponent<PalmTreeGrowth>());
    }
    return *root->GetComponent<PalmTreeGrowth>();
  }

  // A palm that has had its first frame, on the Normal preset unless `setup` says otherwise.
  PalmTreeGrowth& MakeStartedPalm(const std::function<void(PalmTreeGrowth&)>& setup = {}) {
    PalmTreeGrowth& palm = MakePalm(setup);
    Step();
    return palm;
  }

  // Trunk and crown complete at once; the first fruit set is chosen and starts growing.
  static void GrowAtOnce(PalmTreeGrowth& palm) {
    palm.ResumeTreeGrowth(palm.trunkGrowthDuration * 60.0f, palm.leafGrowthDuration * 60.0f, {});
  }

  // Grown, with its fruit set ripe.
  void GrowRipe(PalmTreeGrowth& palm) {
    GrowAtOnce(palm);
    RunFor(SlowestFruitLeft(palm) + 0.5, 0.1);
  }

  static float RootY(const PalmTreeGrowth& palm) { return palm.transform().localPosition().y; }
  static float CrownScale(const PalmTreeGrowth& palm) { return palm.leafObject->localScale().x; }
  static bool Shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }

  // The loose bunches in the scene.
  static std::vector<GameObject*> Bunches() { return GameObject::FindGameObjectsWithTag("buah"); }

  // The farm's own field (with its few props near the start), so that loose bunches land as
  // they do in the game. Palms that drop bunches on it stand well away from the props.
  static void LayFarmGround() { palmgrove::BuildFarmGround(); }
  static constexpr Vector3 kClearOfProps{-6, 0, -6};

  // At rest with the bottom of its collider on the ground (at height 0).
  static void ExpectRestingOnGround(const GameObject& bunch) {
    const auto* collider = bunch.GetComponent<Collider>();
    const auto* body = bunch.GetComponent<Rigidbody>();
    ASSERT_TRUE(collider && body);
    EXPECT_NEAR(collider->bounds().min().y, 0, 0.02f) << bunch.name;
    EXPECT_LT(body->velocity().magnitude(), 0.05f);
  }

  // Keeps only the first `count` fruit objects of the crown.
  static std::function<void(PalmTreeGrowth&)> WithFruitSlots(int count) {
    return [count](PalmTreeGrowth& g) { g.fruitsList.resize(static_cast<std::size_t>(count)); };
  }

  // Seconds until the slowest fruit of the set that grows now is grown.
  static float SlowestFruitLeft(const PalmTreeGrowth& palm) {
    float slowest = 0;
    for (int i = 0; i < static_cast<int>(palm.fruitsList.size()); ++i) {
      float elapsed = 0, total = 0;
      if (palm.GetFruitGrowth(i, elapsed, total)) slowest = std::max(slowest, total - elapsed);
    }
    return slowest;
  }
};

}  // namespace palm_testing
