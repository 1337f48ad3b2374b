#pragma once
// Draws the main camera's view of the scene: the sky's gradient (for cameras that clear to the
// sky), the renderers of the draw list instanced batch by batch, lit by the sun (with its
// shadows when the quality settings and the light allow) and the ambient light, textured, and
// faded into the distance fog. The view's depth is left in the window's depth buffer for the
// world labels drawn after it.

#include <array>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/quality_settings.h"
#include "engine/window/gl.h"
#include "engine/window/gpu_assets.h"

namespace engine {

// A camera's view of the world, as the renderers and the UI's world canvases use it.
struct ViewProjection {
  std::array<float, 16> matrix{};                                           // world to clip space, column major
  int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;  // window pixels, bottom left
  Vector3 eye;                                                              // the camera's position
  float drawDistance = 1000;                                                // metres, see DrawView
  bool valid = false;
  // A world point to window pixels (origin top left) and whether it lies in front of the camera.
  bool ToScreen(const Vector3& world, float windowHeight, float& x, float& y, float& depth) const;
  // The window depth (0 near .. 1 far) of a world point, as the depth buffer holds it.
  float DepthOf(const Vector3& world) const;
};

class SceneRenderer {
 public:
  // What the last frame drew.
  struct Stats {
    int instances = 0;  // in the view
    int drawCalls = 0;  // of the view: one per batch
    int shadowInstances = 0;
    int shadowDrawCalls = 0;
    int culled = 0;  // renderers neither the view nor the shadows took
  };

  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string& error);
  // Clears the window and draws the main camera's view (black without a camera).
  ViewProjection Draw(int windowWidth, int windowHeight, const QualitySettings& quality);
  const Stats& stats() const { return stats_; }

 private:
  void DrawShadowMap(const DrawPass& pass);
  void DrawSky(const std::array<float, 16>& viewProj, const Vector3& toSun, const Color& sunColour);
  void DrawPassBatches(const DrawPass& pass, bool shadowPass, int shadowMode, int mipmapLimit);
  void UploadInstances(const DrawPass& pass);
  void EnsureSceneTarget(int width, int height);
  void CopySceneDepth(const ViewProjection& view);

  DrawList list_;
  GpuAssets assets_;
  Stats stats_;
  GLuint program_ = 0, depthProgram_ = 0, skyProgram_ = 0, depthCopyProgram_ = 0;
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;  // bytes
  GLuint emptyVao_ = 0;               // for the full-screen passes, which read no attributes
  GLuint whiteTexture_ = 0;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  std::array<float, 16> lightViewProj_{};
  int framesSinceSweep_ = 0;
};

}  // namespace engine
