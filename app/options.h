#pragma once
// Command-line options of the palmgrove executable.

#include <filesystem>
#include <optional>
#include <string>

struct AppOptions {
  bool headless = false;
  std::optional<double> seconds;  // game seconds to run, then quit cleanly
  std::filesystem::path dataDir;
  std::filesystem::path inputScript;
  double timeStep = 1.0 / 60.0;
  // A picture of the window at this many game seconds (PNG).
  std::optional<double> screenshotAt;
  std::filesystem::path screenshotFile;
  std::string controls;  // "pc" or "mobile"; empty: the setting "controls.mode" decides
  int windowWidth = 1280;
  int windowHeight = 720;
  bool help = false;
};

// False with a message in `error` when the arguments are wrong.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
const char* UsageText();
