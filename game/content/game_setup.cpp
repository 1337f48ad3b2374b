/*
 * Hands the game's content to the engine runtime: icon sprites, object templates and one builder
 * function per scene. Registration builds no scene; a builder waits in its lambda until a scene is
 * loaded by name. StartGame therefore registers first and loads second, so that the name can be
 * found and the before-load hook is in place.
 */
#include "game/content/game_setup.h"

#include "engine/render/texture.h"
#include "game/content/farm_scene.h"
#include "game/content/farm_textures.h"
#include "game/content/obstacle_templates.h"
#include "game/content/palm_templates.h"
#include "game/content/title_scene.h"
#include "game/content/tree_blast_scene.h"
#include "game/online/discord_hook_manager.h"

namespace palmgrove {

void RegisterGame(engine::Runtime& runtime) {
  Textures::RegisterIcons(runtime.System<engine::SpriteLibrary>());
  RegisterPalmTemplates(runtime);
  RegisterObstacleTemplates(runtime);
  runtime.RegisterScene(kFarmScene, [] { BuildFarmScene(); });
  // The Discord notifier lives for the whole run, made before the first scene.
  runtime.AddBeforeSceneLoadHook([] { DiscordHookManager::EnsureExistsAtStartUp(); });
  runtime.RegisterScene(kTitleScene, [] { BuildTitleScene(); });
  runtime.RegisterScene(kTreeBlastScene, [] { BuildTreeBlastScene(); });
}

bool StartGame(engine::Runtime& runtime, const std::string& scene) {
  RegisterGame(runtime);
  return runtime.LoadSceneNow(scene);
}

}  // namespace palmgrove
