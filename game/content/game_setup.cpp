#include "game/content/game_setup.h"

#include "engine/render/texture.h"
#include "game/content/farm_scene.h"
#include "game/content/farm_textures.h"
#include "game/content/obstacle_templates.h"
#include "game/content/palm_templates.h"

namespace palmgrove {

void RegisterGame(engine::Runtime& runtime) {
  Textures::RegisterIcons(runtime.System<engine::SpriteLibrary>());
  RegisterPalmTemplates(runtime);
  RegisterObstacleTemplates(runtime);
  runtime.RegisterScene(kFarmScene, [] { BuildFarmScene(); });
}

void StartGame(engine::Runtime& runtime) {
  RegisterGame(runtime);
  runtime.LoadSceneNow(kFarmScene);
}

}  // namespace palmgrove
