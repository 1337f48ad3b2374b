/*
 * Turns a sprite name into a GL texture and remembers the answer, with 0 standing for a failure.
 * Get tries the game's own sprite library first, then a PNG resource, which Upload decodes and
 * hands to GL.
 */
#include "engine/window/sprite_textures.h"

#include <stb_image.h>

#include "engine/core/runtime.h"
#include "engine/files/resources.h"
#include "engine/log/log.h"
#include "engine/render/texture.h"
#include "engine/window/gpu_assets.h"

namespace engine {

namespace {
// Asks the decoder for four channels whatever the file holds, so the pixels always match GL_RGBA.
// The pixel memory can be freed straight after the upload, as GL has its own copy by then.
GLuint Upload(const std::string& file) {
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    Log::Warning("[Window] Image could not be read: " + file);
    return 0;
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  stbi_image_free(pixels);
  return texture;
}
}  // namespace

GLuint SpriteTextures::Get(const std::string& name) {
  if (name.empty()) return 0;
  const auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  GLuint texture = 0;
  const SpriteLibrary* made = Runtime::Current().FindSystem<SpriteLibrary>();
  if (const TextureRef* sprite = made ? made->Find(name) : nullptr; sprite && *sprite) {
    texture = UploadTexture(**sprite);
  } else if (const auto file = Runtime::Current().System<ResourceStore>().Find(name, {".png"})) texture = Upload(file->string());
  // Misses are stored too, so a sprite made after its name was first asked for is not found until
  // Release empties the map.
  textures_.emplace(name, texture);
  return texture;
}

void SpriteTextures::Release() {
  for (const auto& [name, texture] : textures_) {
    if (texture) glDeleteTextures(1, &texture);
  }
  textures_.clear();
}

}  // namespace engine
