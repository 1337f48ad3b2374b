#pragma once
// SDL's key symbols in the engine's key codes.

#include <SDL.h>

#include "engine/input/key_code.h"

namespace engine {

// KeyCode::None for keys the engine does not name.
KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace engine
