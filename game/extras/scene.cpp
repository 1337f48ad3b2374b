#include "game/extras/scene.h"

#include "engine/core/external_links.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"

namespace palmgrove {

void Scene::OpenScene(const std::string& sceneName) {
  Log::Info("Opening scene: " + sceneName);
  Runtime::Current().LoadScene(sceneName);
}

void Scene::QuitGame() {
  Log::Info("Quitting game...");
  Application::Quit();
}

void Scene::openURL(const std::string& link) {
  if (!ExternalLinks::IsOpenable(link)) {
    Log::Warning("[Scene] Link refused (only http and https open): " + link);
    return;
  }
  if (!ExternalLinks::Open(link)) Log::Warning("[Scene] The link could not be opened: " + link);
}

}  // namespace palmgrove
