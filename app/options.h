#pragma once
// Command-line options of the palmgrove executable.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
  bool headless = false;
  std::optional<double> seconds;  // game seconds to run, then quit cleanly
  std::filesystem::path dataDir;
  std::filesystem::path inputScript;
  double timeStep = 1.0 / 60.0;
  bool timeStepGiven = false;  // the window then steps its clock by timeStep too
  // Pictures of the window (PNG), each at its number of game seconds.
  struct Screenshot {
    double at = 0;
    std::filesystem::path file;
  };
  std::vector<Screenshot> screenshots;
  std::string controls;  // "pc" or "mobile"; empty: the setting "controls.mode" decides
  std::string scene = "Main";  // the scene the game opens on: the title, unless told otherwise
  int windowWidth = 1280;
  int windowHeight = 720;
  bool help = false;
};

// False with a message in `error` when the arguments are wrong (a screenshot after the end of
// --seconds among them: it could never be taken).
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
const char* UsageText();
