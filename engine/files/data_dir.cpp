/*
 * Settles on one data folder path, tries to create it with its parents, and returns the path
 * whether or not that worked.
 */
#include "engine/files/data_dir.h"

#include <cstdlib>
#include <system_error>

#include "engine/log/log.h"

namespace engine {

std::filesystem::path ResolveDataDir(const std::filesystem::path& explicitDir) {
  std::filesystem::path dir = explicitDir;
  if (dir.empty()) {
    // A variable that is set but empty counts as unset, so the next choice is tried.
    if (const char* env = std::getenv("PALMGROVE_DATA_DIR"); env && *env) {
      dir = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
      dir = std::filesystem::path(xdg) / "palmgrove";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      dir = std::filesystem::path(home) / ".local" / "share" / "palmgrove";
    } else {
      dir = std::filesystem::current_path() / "palmgrove-data";
    }
  }
  std::error_code ec;
  // A folder that already exists leaves ec clear.
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Error("Data folder '" + dir.string() + "' could not be created: " + ec.message());
  return dir;
}

}  // namespace engine
