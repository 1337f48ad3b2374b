#pragma once

#include <string>

#include "engine/core/runtime.h"

namespace palmgrove {

// The name of the built-in farm scene.
inline constexpr const char* kFarmScene = "Farm";

// Registers the game's scenes and templates, runs the start-up hooks and loads the named scene
// (the farm unless told otherwise); false when no scene has that name.
bool StartGame(engine::Runtime& runtime, const std::string& scene = kFarmScene);
// Registers scenes and templates without loading anything (tests build their own scenes).
void RegisterGame(engine::Runtime& runtime);

}  // namespace palmgrove
