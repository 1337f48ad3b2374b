/*
 * Passes button events on to the runtime and the application, logging scene changes and quitting
 * before it asks for them.
 */
#include "game/extras/scene.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/net/open_url.h"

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
  // A refused link is only logged; the caller gets no result.
  if (!Application::OpenURL(link)) Log::Warning("[Scene] Link refused (only http and https open): " + link);
}

}  // namespace palmgrove
