// The palmgrove executable: the built-in farm in a window, or headless on a stepped clock.

#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/files/files.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/settings/settings.h"
#include "game/content/game_setup.h"
#include "options.h"

#ifdef PALMGROVE_HAS_WINDOW
#include "engine/window/window_app.h"
#endif

namespace {

bool LoadInputScript(engine::Runtime& runtime, const std::filesystem::path& file) {
  std::string error;
  const auto text = engine::Files::ReadAllText(file, &error);
  if (!text) {
    std::fprintf(stderr, "palmgrove: %s\n", error.c_str());
    return false;
  }
  std::vector<engine::TimedInputEvent> events;
  if (!engine::ParseInputScript(*text, events, error)) {
    std::fprintf(stderr, "palmgrove: %s: %s\n", file.c_str(), error.c_str());
    return false;
  }
  runtime.System<engine::InputSystem>().AddScript(std::move(events));
  return true;
}

int RunHeadless(engine::Runtime& runtime, const AppOptions& options) {
  const double limit = options.seconds.value_or(-1.0);
  while (!runtime.quitRequested()) {
    if (limit >= 0 && runtime.time().time + 1e-9 >= limit) break;
    runtime.Step(options.timeStep);
  }
  runtime.Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  AppOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "palmgrove: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }

  engine::Log::SetSink(engine::Log::StderrSink());
  engine::Runtime runtime(engine::RuntimeOptions{options.dataDir, options.headless});
  if (!options.inputScript.empty() && !LoadInputScript(runtime, options.inputScript)) return 2;

  if (!options.controls.empty()) runtime.System<engine::SettingsStore>().Set("controls.mode", options.controls);
  palmgrove::StartGame(runtime);

  if (options.headless) {
    if (!options.screenshots.empty()) std::fprintf(stderr, "palmgrove: --screenshot-at needs the window; no screenshot\n");
    return RunHeadless(runtime, options);
  }
#ifdef PALMGROVE_HAS_WINDOW
  engine::WindowOptions window;
  window.width = options.windowWidth;
  window.height = options.windowHeight;
  window.seconds = options.seconds;
  for (const AppOptions::Screenshot& shot : options.screenshots) window.screenshots.push_back({shot.at, shot.file});
  std::string why;
  if (const auto code = engine::RunWindow(runtime, window, why)) return *code;
  std::fprintf(stderr,
               "palmgrove: no window could be opened (%s); running headless instead. "
               "Pass --headless to run without a window.\n",
               why.c_str());
#else
  std::fprintf(stderr, "palmgrove: this build has no window; running headless (pass --headless to skip this note)\n");
#endif
  return RunHeadless(runtime, options);
}
