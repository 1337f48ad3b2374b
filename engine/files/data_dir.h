#pragma once

#include <filesystem>

namespace engine {

// The persistent data folder: the explicit path when given, else $PALMGROVE_DATA_DIR, else
// $XDG_DATA_HOME/palmgrove, else ~/.local/share/palmgrove. The folder is created.
std::filesystem::path ResolveDataDir(const std::filesystem::path& explicitDir);

}  // namespace engine
