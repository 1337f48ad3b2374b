#pragma once

#include "engine/core/runtime.h"

namespace palmgrove {

// The name of the built-in farm scene.
inline constexpr const char* kFarmScene = "Farm";

// Registers the game's scenes and templates, runs the start-up hooks and loads the farm.
void StartGame(engine::Runtime& runtime);
// Registers scenes and templates without loading anything (tests build their own scenes).
void RegisterGame(engine::Runtime& runtime);

}  // namespace palmgrove
