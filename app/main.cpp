// The palmgrove executable: the built-in farm in a window, or headless on a stepped clock.

#include <cstdio>
#include <system_error>

#include "engine/core/quit_signals.h"
#include "engine/core/runtime.h"
#include "engine/files/data_dir.h"
#include "engine/files/data_dir_lock.h"
#include "engine/files/files.h"
#include "engine/input/input_system.h"
#include "engine/prefs/player_prefs.h"
#include "engine/log/log.h"
#include "engine/settings/settings.h"
#include "game/content/game_setup.h"
#include "options.h"

#ifdef PALMGROVE_HAS_WINDOW
#include "engine/window/window_app.h"
#endif

namespace {

// Reads and parses the whole script before handing anything to the input system, so a script with
// an error in it adds no events. On false the message is already on stderr, and main exits with 2.
bool LoadInputScript(engine::Runtime& runtime, const std::filesystem::path& file) {
  // A folder, a pipe or a device is no script: reading /dev/zero would never end.
  std::error_code ec;
  // The error_code overload doesn't throw: a missing or unreadable path simply counts as no
  // regular file and gets the same message.
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::fprintf(stderr, "palmgrove: --input needs a regular file: %s\n", file.c_str());
    return false;
  }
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

// Steps the runtime until something requests a quit or the game clock reaches --seconds. Without
// --seconds the limit is -1, which switches the time check off.
int RunHeadless(engine::Runtime& runtime, const AppOptions& options) {
  const double limit = options.seconds.value_or(-1.0);
  while (!runtime.quitRequested()) {
    // Summed steps can land a hair below the limit: sixty steps of 1/60 may give slightly less
    // than 1, and without the 1e-9 a 61st frame would run for --seconds 1. The check comes before
    // the step, so --seconds 0 steps no frame.
    if (limit >= 0 && runtime.time().time + 1e-9 >= limit) break;
    runtime.Step(options.timeStep);
  }
  // Both ways out of the loop pass here, and main calls ExitCode on the result afterwards, so
  // unsaved changes are judged after the quit.
  runtime.Quit();
  return 0;
}

// A run whose progress could not all be written says so, and its exit code tells scripts.
int ExitCode(engine::Runtime& runtime, int code) {
  const engine::PlayerPrefsStore& prefs = runtime.prefs();
  if (!prefs.hasUnsavedChanges()) return code;
  std::fprintf(stderr, "palmgrove: progress could not be saved to %s: %s\n", prefs.file().c_str(),
               prefs.lastError().c_str());
  // An earlier failure code is kept; a 0 becomes 1.
  return code == 0 ? 1 : code;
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

  engine::QuitSignals::Install();
  engine::Log::SetSink(engine::Log::StderrSink());
  const std::filesystem::path dataDir = engine::ResolveDataDir(options.dataDir);
  // Declared before the runtime, so it is destroyed after it: locals go in reverse order, and the
  // lock object outlives the runtime's own teardown.
  engine::DataDirLock lock;
  std::string message;
  switch (lock.Acquire(dataDir, message)) {
    case engine::DataDirLock::Result::Locked:
      break;
    case engine::DataDirLock::Result::HeldByAnother:
      std::fprintf(stderr, "palmgrove: %s\n", message.c_str());
      return 1;
    case engine::DataDirLock::Result::Unlockable:
      // Such a folder cannot be written either: the stores will say so.
      std::fprintf(stderr, "palmgrove: warning: %s\n", message.c_str());
      break;
  }
  engine::Runtime runtime(engine::RuntimeOptions{dataDir, options.headless});
  // A separate check from the folder lock above. It stops the run before the script, the settings
  // or the game are touched.
  if (runtime.prefs().locked()) {
    std::fprintf(stderr,
                 "palmgrove: the preference store %s is locked by another program (%s); close that program and "
                 "start again\n",
                 runtime.prefs().file().c_str(), runtime.prefs().lastError().c_str());
    return 1;
  }
  if (!options.inputScript.empty() && !LoadInputScript(runtime, options.inputScript)) return 2;

  // Set before StartGame, so the choice is in place when the scene opens. Without --controls the
  // setting stays as it is.
  if (!options.controls.empty()) runtime.System<engine::SettingsStore>().Set("controls.mode", options.controls);
  if (!palmgrove::StartGame(runtime, options.scene)) {
    std::fprintf(stderr, "palmgrove: there is no scene '%s' (Main, Farm, TreeBlast)\n", options.scene.c_str());
    return 2;
  }

  if (options.headless) {
    if (!options.screenshots.empty()) std::fprintf(stderr, "palmgrove: --screenshot-at needs the window; no screenshot\n");
    return ExitCode(runtime, RunHeadless(runtime, options));
  }
#ifdef PALMGROVE_HAS_WINDOW
  engine::WindowOptions window;
  window.width = options.windowWidth;
  window.height = options.windowHeight;
  window.seconds = options.seconds;
  // timeStep holds 1/60 even when the option is absent, so the flag decides; copying it regardless
  // would take window runs off the wall clock.
  if (options.timeStepGiven) window.fixedStep = options.timeStep;
  for (const AppOptions::Screenshot& shot : options.screenshots) window.screenshots.push_back({shot.at, shot.file});
  std::string why;
  // An empty result means no window opened, with the reason in `why`; control then falls through
  // to the headless run at the end, which still honours --seconds and --time-step but takes no
  // screenshots.
  if (const auto code = engine::RunWindow(runtime, window, why)) return ExitCode(runtime, *code);
  std::fprintf(stderr,
               "palmgrove: no window could be opened (%s); running headless instead. "
               "Pass --headless to run without a window.\n",
               why.c_str());
#else
  std::fprintf(stderr, "palmgrove: this build has no window; running headless (pass --headless to skip this note)\n");
#endif
  return ExitCode(runtime, RunHeadless(runtime, options));
}
