#include "game/content/game_setup.h"

#include "engine/render/texture.h"
#include "game/content/farm_scene.h"
#include "game/content/farm_textures.h"
#include "game/content/obstacle_templates.h"
#include "game/content/palm_templates.h"
#include "game/online/discord_hook_manager.h"

namespace palmgrove {

void RegisterGame(engine::Runtime& runtime) {
  Textures::RegisterIcons(runtime.System<engine::SpriteLibrary>());
  RegisterPalmTemplates(runtime);
  RegisterObstacleTemplates(runtime);
  runtime.RegisterScene(kFarmScene, [] { BuildFarmScene(); });
  // The Discord notifier lives for the whole run, made before the first scene.
  runtime.AddBeforeSceneLoadHook([] { DiscordHookManager::EnsureExistsAtStartUp(); });
}

void StartGame(engine::Runtime& runtime) {
  RegisterGame(runtime);
  runtime.LoadSceneNow(kFarmScene);
}

}  // namespace palmgrove
