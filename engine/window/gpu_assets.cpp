/*
 * Caches GL copies of meshes and textures, keyed by the address of the original. MeshFor and
 * TextureFor upload on first use and hold only a weak pointer, so the cache does not keep an
 * original alive; an expired pointer reveals that the address now belongs to something else.
 * ReleaseUnused sweeps out dead entries, and PointInstances completes a mesh's vertex array with
 * the per-instance data before a draw. All of it, the destructor included, needs the GL context
 * current.
 */
#include "engine/window/gpu_assets.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/draw_list.h"

namespace engine {

namespace {

// Counts halvings of the longer side down to 1: 256 x 64 gives 9 levels, as does 300 x 300.
int MipLevels(int width, int height) {
  int levels = 1;
  for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

void FreeMesh(GpuAssets::GpuMesh& m) {
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
  glDeleteVertexArrays(1, &m.vao);
  // Clears the names and the weak pointer, so MeshFor sees an empty slot and uploads again.
  m = {};
}

GpuAssets::GpuMesh UploadMesh(const MeshRef& mesh) {
  GpuAssets::GpuMesh m;
  m.source = mesh;
  m.indexCount = static_cast<GLsizei>(mesh->indices.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  // The vertex array records the index buffer binding and the attribute layout made from here on,
  // so a draw needs to bind only the array.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
               mesh->vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  // GL's attribute offsets are addresses by convention.
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };  // NOLINT
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  // Normalised: bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(MeshVertex, colour)));
  for (GLuint location = 4; location <= 8; ++location) {
    glEnableVertexAttribArray(location);
    // Advances once per instance, not per vertex. These five locations have no data source until
    // PointInstances sets one.
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
  return m;
}

}  // namespace

GLuint UploadTexture(const Texture& texture) {
  if (!texture.valid()) return 0;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.pixels.data());
  const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (texture.mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  return id;
}

GpuAssets::~GpuAssets() {
  for (auto& [key, m] : meshes_) FreeMesh(m);
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
}

// The mesh must not be null, as the upload reads through it. The returned reference survives later
// insertions into the map, but not a ReleaseUnused that erases the entry.
const GpuAssets::GpuMesh& GpuAssets::MeshFor(const MeshRef& mesh) {
  GpuMesh& m = meshes_[mesh.get()];
  if (m.vao && m.source.expired()) FreeMesh(m);
  if (!m.vao) m = UploadMesh(mesh);
  return m;
}

GLuint GpuAssets::TextureFor(const TextureRef& texture, int mipmapLimit) {
  if (!texture) return 0;
  GpuTexture& t = textures_[texture.get()];
  if (t.id && t.source.expired()) {
    glDeleteTextures(1, &t.id);
    t = {};
  }
  // A texture without pixels leaves the id at 0, so the upload is tried again on the next call.
  if (!t.id) {
    t.id = UploadTexture(*texture);
    t.source = texture;
    t.levels = texture->mipmaps ? MipLevels(texture->width, texture->height) : 1;
    t.baseLevel = 0;
  }
  // Keeps at least the smallest level: with 9 levels a limit of 20 becomes 8, and without mipmaps
  // the base is 0. The GL parameter is touched only when the base changes.
  const int base = std::clamp(mipmapLimit, 0, t.levels - 1);
  if (t.id && base != t.baseLevel) {
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, base);
    t.baseLevel = base;
  }
  return t.id;
}

void GpuAssets::ReleaseUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      FreeMesh(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Each pointer call captures the buffer bound at that moment, so the bind must come first. The
// matrix takes four locations, its columns 16 bytes apart. The mesh's vertex array is left bound.
void GpuAssets::PointInstances(const GpuMesh& mesh, GLuint buffer, std::size_t offset) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  constexpr auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
  for (GLuint column = 0; column < 4; ++column) {
    const std::size_t at = offset + offsetof(DrawInstance, model) + column * 4 * sizeof(float);
    glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(at));  // NOLINT
  }
  const std::size_t tint = offset + offsetof(DrawInstance, colour);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(tint));  // NOLINT
}

}  // namespace engine
