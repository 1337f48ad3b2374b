#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/content/farm_scene.h"
#include "game/content/palm_templates.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_optimizer.h"
#include "game/plantation/shared_tree_audio.h"

namespace palmgrove {

namespace {
constexpr Vector3 kDemoPalmPosition{6, 0, 8};
}  // namespace

void BuildFarmPlantation() {
  Runtime& runtime = Runtime::Current();

  // Shows the palms near the player and hides the far ones; the falling palms' shared sound.
  CreateGameObject("PalmTreeOptimizer")->AddComponent<PalmTreeOptimizer>();
  CreateGameObject("SharedTreeAudio")->AddComponent<SharedTreeAudio>();

  // A palm already watered, on the fastest preset, that starts by itself: it goes from
  // seedling to ripe in under ten minutes of play.
  const Template* tree = runtime.FindTemplate(kPalmTreeTemplate);
  if (!tree) return;  // the templates are registered with the game
  BuildScope build;
  GameObject* palm = Instantiate(*tree, kDemoPalmPosition);
  palm->name = "Tree_Demo";
  if (auto* growth = palm->GetComponent<PalmTreeGrowth>()) {
    growth->growthPreset = PalmTreeGrowth::GrowthPreset::VeryFast;
    growth->autoStartOnAwake = true;
    growth->sudahDisiram = true;
  }
}

}  // namespace palmgrove
