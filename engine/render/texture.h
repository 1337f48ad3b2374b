#pragma once
// A texture the game made at start (ground, bark, icons): RGBA pixels, shared by every renderer
// or image that shows it. The window uploads it once, with its mipmaps when asked for.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/math/color.h"

namespace engine {

struct Texture {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // RGBA, the top row first: uv (0, 0) is the top left
  bool repeat = true;                // tiles (ground, bark); false: clamped at the edges (icons)
  bool mipmaps = true;               // smaller copies for the distance, so far ground does not shimmer

  Texture() = default;
  Texture(std::string textureName, int w, int h);
  void SetPixel(int x, int y, const Color& c);
  Color GetPixel(int x, int y) const;
  bool valid() const { return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height * 4; }
};

using TextureRef = std::shared_ptr<const Texture>;

// Made textures by name, for the sprite names of images and sprite renderers: a name found here
// is drawn with its texture (the window falls back to resource images, then to a flat colour).
class SpriteLibrary : public RuntimeSystem {
 public:
  explicit SpriteLibrary(Runtime& /*runtime*/) {}
  void Add(const std::string& name, TextureRef texture) { sprites_[name] = std::move(texture); }
  // The texture of that name (held as long as the library), or null.
  const TextureRef* Find(std::string_view name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, TextureRef, std::less<>> sprites_;
};

}  // namespace engine
