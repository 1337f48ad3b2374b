#pragma once
// Textures for UI images whose sprite names a texture the game made (the sprite library) or a
// resource image ("Portraits/Nenek" -> resources/Portraits/Nenek.png), loaded on first use and
// kept until the window closes. A name
// that is no image is remembered as such, so it costs one lookup, not one per frame.

#include <map>
#include <string>

#include "engine/window/gl.h"

namespace engine {

class SpriteTextures {
 public:
  // The texture, or 0 when the name is no resource image. Needs the window's GL context.
  GLuint Get(const std::string& name);
  // Frees every texture; called while the GL context is still current.
  void Release();

 private:
  std::map<std::string, GLuint, std::less<>> textures_;
};

}  // namespace engine
