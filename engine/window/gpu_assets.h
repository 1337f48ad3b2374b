#pragma once
// The GL copies of the game's meshes and textures: each uploaded the first time a frame draws it
// and kept while the mesh or texture lives (a copy whose original is gone is made again should
// another take its address).

#include <memory>
#include <unordered_map>

#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/window/gl.h"

namespace engine {

// Uploads a texture with its mipmaps (when it asks for them); 0 for a texture without pixels.
GLuint UploadTexture(const Texture& texture);

class GpuAssets {
 public:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::weak_ptr<const Mesh> source;
  };

  GpuAssets() = default;
  ~GpuAssets();
  GpuAssets(const GpuAssets&) = delete;
  GpuAssets& operator=(const GpuAssets&) = delete;

  const GpuMesh& MeshFor(const MeshRef& mesh);
  // The texture drawn from mipmap level `mipmapLimit` on (0 for none).
  GLuint TextureFor(const TextureRef& texture, int mipmapLimit);
  // Frees the copies whose originals are gone.
  void ReleaseUnused();

  // The instance attributes (locations 4 to 8) of a mesh, read from `buffer` from `offset`.
  static void PointInstances(const GpuMesh& mesh, GLuint buffer, std::size_t offset);

 private:
  struct GpuTexture {
    GLuint id = 0;
    int levels = 1;
    int baseLevel = 0;
    std::weak_ptr<const Texture> source;
  };
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
};

}  // namespace engine
