#pragma once
// Draws the scene's mesh and sprite renderers through a camera: flat colours lit by one
// directional light, with the light's shadows when the quality settings and the light allow.

#include <array>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/window/gl.h"

namespace engine {

// A camera's view of the world, as the renderers and the UI's world canvases use it.
struct ViewProjection {
  std::array<float, 16> matrix{};                                           // world to clip space, column major
  int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;  // window pixels, bottom left
  bool valid = false;
  // A world point to window pixels (origin top left) and whether it lies in front of the camera.
  bool ToScreen(const Vector3& world, float windowHeight, float& x, float& y, float& depth) const;
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string& error);
  // Clears the window and draws the main camera's view (black without a camera).
  ViewProjection Draw(int windowWidth, int windowHeight, const QualitySettings& quality);

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  Mesh Upload(const std::vector<struct MeshVertex>& vertices);
  void DrawShadowMap(const Camera& camera, const Vector3& lightDirection, float distance);
  void EnsureSceneTarget(int width, int height);
  void DrawRenderers(bool shadowPass, const float* viewProj, int shadowMode);

  std::array<Mesh, 6> shapes_{};
  Mesh sprite_{};
  GLuint program_ = 0;
  GLuint depthProgram_ = 0;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  std::array<float, 16> lightViewProj_{};
  bool shadowsDrawn_ = false;
};

}  // namespace engine
