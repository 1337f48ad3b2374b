/*
 * Creates textures as opaque white and converts between float colours and their stored bytes,
 * ignoring writes outside the image and reading clear there.
 */
#include "engine/render/texture.h"

#include "engine/math/mathf.h"

namespace engine {

// The buffer is sized from the members, not the parameters, so width and height must stay declared
// before pixels. A negative size becomes 0 and leaves the buffer empty.
Texture::Texture(std::string textureName, int w, int h)
    : name(std::move(textureName)),
      width(w > 0 ? w : 0),
      height(h > 0 ? h : 0),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255) {}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // Four bytes per pixel, row by row: in a texture 4 wide, (2, 1) starts at byte (1 * 4 + 2) * 4 =
  // 24.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, which GetPixel returns as about 0.502.
  auto byte = [](float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  pixels[i] = byte(c.r);
  pixels[i + 1] = byte(c.g);
  pixels[i + 2] = byte(c.b);
  pixels[i + 3] = byte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

}  // namespace engine
