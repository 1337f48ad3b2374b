#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, the scene's renderers drawn through
// the main camera, the UI drawn and clickable through Dear ImGui's draw lists, SDL input fed to
// the input layer and the audio sources mixed to the sound device. The wall clock drives the
// frame loop. This layer knows the engine only, never the game.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

// A PNG of the first frame drawn at or after `at` seconds of game time.
struct Screenshot {
  double at = 0;
  std::filesystem::path file;
};

struct WindowOptions {
  std::string title = "palmgrove";
  int width = 1280;
  int height = 720;
  std::optional<double> seconds;  // game seconds to run, then quit cleanly
  // Steps the clock by this many seconds every frame instead of the wall clock's time, as fast
  // as frames can be drawn: a recorded or tested play then sees the same frames however busy the
  // machine is.
  std::optional<double> fixedStep;
  std::vector<Screenshot> screenshots;
};

// Opens the window and runs the frame loop until the game quits, the window is closed or the
// seconds have passed; then logs the mean frame time, quits the runtime cleanly and returns the
// exit code: 0, or 1 when a screenshot could not be written or was never taken because the run
// ended first (each logged as an error). Returns no value (and the reason in `error`) when no
// window could be opened; nothing has run then.
std::optional<int> RunWindow(Runtime& runtime, const WindowOptions& options, std::string& error);

}  // namespace engine
