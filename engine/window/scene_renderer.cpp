/*
 * Renders one frame of the scene with OpenGL. Draw clears the window, works out the camera's
 * viewport and matrix, fits a box round the shadowed area when the sun casts shadows, and has the
 * draw list gathered for both. It then draws the shadow map, the sky and the view's batches in
 * that order. The two mesh passes share one instance buffer, so each uploads its instances right
 * before its draws. Below full render scale the view goes to an off-screen target, whose colour is
 * stretched into the window and whose depth is copied after it. Init has to succeed before Draw is
 * called.
 */
#include "engine/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderers.h"
#include "engine/window/scene_shaders.h"

namespace engine {

namespace {

// Texels per side. The shadow pass sets its viewport from this constant and the mesh shader asks
// the texture for its size, so both follow a change made here.
constexpr int kShadowMapSize = 2048;
constexpr int kAlbedoUnit = 1;  // the shadow map has unit 0
// About ten seconds at 60 frames a second. Frames that return early from Draw are not counted.
constexpr int kSweepEveryFrames = 600;

glm::vec3 ToGlm(const Vector3& v) { return {v.x, v.y, v.z}; }
// glm's constructor takes w first, so the order here differs from the x, y, z, w order in which
// quaternions are often listed.
glm::quat ToGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }

// Gives -1 for a name the program does not use, and glUniform calls ignore that location.
// DrawPassBatches can therefore ask the depth program for lighting uniforms it does not have.
GLint Uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }
// Writes to the program in use, so glUseProgram(program) has to come first. Alpha is dropped, and
// scaled values may exceed 1.
void SetColour(GLuint program, const char* name, const Color& c, float scale = 1) {
  glUniform3f(Uniform(program, name), c.r * scale, c.g * scale, c.b * scale);
}

// The first active directional light, or none.
const Light* FindSun(const Scene& scene) {
  const Light* sun = nullptr;
  // The callback cannot end the walk early, so the test on sun is what keeps the first match when
  // a scene has several directional lights.
  scene.ForEachObjectOfType<Light>([&sun](const Light& l) {
    if (!sun && l.enabled() && l.type == LightType::Directional) sun = &l;
  });
  return sun;
}

}  // namespace

// Points outside the viewport still succeed, with coordinates beyond its edges. With an 800 by 600
// viewport at the origin of a window 600 high, normalised (0, 0.5) becomes x = 400 and y = 600 -
// 0.75 * 600 = 150. On failure x and y are left as they were.
bool ViewProjection::ToScreen(const Vector3& world, float windowHeight, float& x, float& y, float& depth) const {
  if (!valid) return false;
  const glm::mat4 m = glm::make_mat4(matrix.data());
  const glm::vec4 clip = m * glm::vec4(world.x, world.y, world.z, 1.0f);
  depth = clip.w;
  // At or behind the eye w is zero or negative, and dividing by it would fail or mirror the point
  // onto the screen.
  if (clip.w <= 1e-4f) return false;
  const float nx = clip.x / clip.w, ny = clip.y / clip.w;
  x = static_cast<float>(viewportX) + (nx * 0.5f + 0.5f) * static_cast<float>(viewportWidth);
  y = windowHeight - (static_cast<float>(viewportY) + (ny * 0.5f + 0.5f) * static_cast<float>(viewportHeight));
  return true;
}

// Follows GL's default depth range: normalised z of -1, 0 and 1 become 0, 0.5 and 1. A point at or
// behind the eye counts as nearest and gives 0.
float ViewProjection::DepthOf(const Vector3& world) const {
  const glm::vec4 clip = glm::make_mat4(matrix.data()) * glm::vec4(world.x, world.y, world.z, 1.0f);
  if (clip.w <= 1e-6f) return 0;
  return std::clamp(clip.z / clip.w * 0.5f + 0.5f, 0.0f, 1.0f);
}

// Deleting the name 0 does nothing in GL, so objects that were never made, such as the scene
// target when the view is always drawn at full scale, need no test. The GL context must still be
// current.
SceneRenderer::~SceneRenderer() {
  glDeleteProgram(program_);
  glDeleteProgram(depthProgram_);
  glDeleteProgram(skyProgram_);
  glDeleteProgram(depthCopyProgram_);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteRenderbuffers(1, &sceneColor_);
  glDeleteTextures(1, &sceneDepth_);
}

bool SceneRenderer::Init(std::string& error) {
  using namespace scene_shaders;
  program_ = gl::BuildProgram(kMeshVertex, kMeshFragment, error);
  // Each program is built only if the one before it succeeded. The error text thus stays that of
  // the first failure, and testing the last program covers all four.
  if (program_) depthProgram_ = gl::BuildProgram(kDepthVertex, kDepthFragment, error);
  if (depthProgram_) skyProgram_ = gl::BuildProgram(kFullScreenVertex, kSkyFragment, error);
  if (skyProgram_) depthCopyProgram_ = gl::BuildProgram(kFullScreenVertex, kDepthCopyFragment, error);
  if (!depthCopyProgram_) return false;
  glUseProgram(program_);
  // Which unit a sampler reads is stored in the program, so it is set once here, with that program
  // in use. The draw code must then bind its textures to these same units.
  glUniform1i(Uniform(program_, "uShadowMap"), 0);
  glUniform1i(Uniform(program_, "uAlbedo"), kAlbedoUnit);
  glUseProgram(depthCopyProgram_);
  glUniform1i(Uniform(depthCopyProgram_, "uDepth"), 0);
  glUseProgram(0);

  glGenBuffers(1, &instanceBuffer_);
  // The core profile refuses to draw without a bound vertex array, even when the vertex shader
  // reads no attributes.
  glGenVertexArrays(1, &emptyVao_);
  Texture white("white", 1, 1);
  white.mipmaps = false;
  // Bound for batches without a texture, so the mesh shader can sample its albedo without a
  // special case.
  whiteTexture_ = UploadTexture(white);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  // With depth comparison on, linear filtering blends the results of neighbouring comparisons,
  // which softens the shadow's edge by itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The shader reads this map through a sampler2DShadow, whose results are undefined unless
  // comparison is on. LEQUAL gives 1, meaning lit, where the tested depth is no farther than the
  // stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // There is no colour attachment, and GL 3.3 calls a framebuffer incomplete if its draw or read
  // buffer names a missing one.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error = "the shadow map's framebuffer is incomplete";
    return false;
  }
  return true;
}

// Replaces the whole content of the shared buffer, so the draws of one pass must be issued before
// the next pass is uploaded.
void SceneRenderer::UploadInstances(const DrawPass& pass) {
  const std::size_t bytes = pass.instances.size() * sizeof(DrawInstance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (bytes > instanceCapacity_) {
    // Growing to at least double keeps reallocation rare while a scene fills up. From 1000 bytes,
    // a need for 1200 gives 2000 and a need for 5000 gives 5000. The capacity does not shrink
    // again.
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  }
  // A fresh store each time, so the driver need not wait for the draws still reading the last.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pass.instances.data());
}

// Expects the matching program in use with its matrices set, and this pass's instances already
// uploaded. GL state is set per batch, so a batch does not depend on the one before it.
void SceneRenderer::DrawPassBatches(const DrawPass& pass, bool shadowPass, int shadowMode, int mipmapLimit) {
  const GLuint program = shadowPass ? depthProgram_ : program_;
  const GLint lit = Uniform(program, "uLit");
  const GLint shadows = Uniform(program, "uShadowMode");
  const GLint fog = Uniform(program, "uFog");
  const RenderSettings& settings = RenderSettings::Current();
  for (const DrawBatch& batch : pass.batches) {
    if (!batch.mesh || !*batch.mesh) continue;
    const GpuAssets::GpuMesh& mesh = assets_.MeshFor(*batch.mesh);
    // The shadow pass draws both sides, so that open or one-sided meshes cast a shadow whichever
    // side faces the light.
    if (batch.flags & kDrawDoubleSided || shadowPass) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    if (!shadowPass) {
      const bool overlay = (batch.flags & kDrawOverlay) != 0;
      const bool blended = overlay || (batch.flags & kDrawTransparent) != 0;
      if (blended) {
        glEnable(GL_BLEND);
      } else {
        glDisable(GL_BLEND);
      }
      // Blended surfaces are still hidden by nearer solid ones, but they write no depth, so they
      // do not cut away what is blended behind them later. Overlays drop the depth test as well.
      glDepthMask(blended ? GL_FALSE : GL_TRUE);
      if (overlay) {
        glDisable(GL_DEPTH_TEST);
      } else {
        glEnable(GL_DEPTH_TEST);
      }
      glUniform1i(lit, (batch.flags & kDrawLit) ? 1 : 0);
      // Mode 0 makes the shader treat the surface as fully lit, which is how a batch opts out of
      // shadows.
      glUniform1i(shadows, (batch.flags & kDrawReceivesShadows) ? shadowMode : 0);
      glUniform1i(fog, settings.fog && !overlay ? 1 : 0);
      // The unit is chosen before the texture lookup, so that a bind made during it lands here and
      // the shadow map on unit 0 stays in place.
      glActiveTexture(GL_TEXTURE0 + kAlbedoUnit);
      const GLuint texture = batch.texture ? assets_.TextureFor(*batch.texture, mipmapLimit) : 0;
      glBindTexture(GL_TEXTURE_2D, texture ? texture : whiteTexture_);
    }
    // GL 3.3 cannot start a draw at a chosen instance, so the attributes are pointed at the
    // batch's first entry instead. With first = 10, instance 0 of the draw reads entry 10 of the
    // buffer.
    GpuAssets::PointInstances(mesh, instanceBuffer_, batch.first * sizeof(DrawInstance));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
  }
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  // A depth mask left off by a blended batch would make later depth clears do nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

// Reads lightViewProj_, which Draw must have filled for this frame. It leaves the shadow
// framebuffer and its viewport set, so the caller has to choose its own target again.
void SceneRenderer::DrawShadowMap(const DrawPass& pass) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  // glClear obeys the scissor box and the depth mask, so both are reset first or part of last
  // frame's depths would survive.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);  // without it nothing reaches the map's depth and no shadow falls
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths away from the light, more so on slopes, so that lit surfaces do not
  // shadow themselves. The fragment shader's small bias adds to this.
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(Uniform(depthProgram_, "uViewProj"), 1, GL_FALSE, lightViewProj_.data());
  UploadInstances(pass);
  DrawPassBatches(pass, true, 0, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Must run before the meshes: it tests and writes no depth, so whatever is drawn later covers it.
void SceneRenderer::DrawSky(const std::array<float, 16>& viewProj, const Vector3& toSun, const Color& sunColour) {
  const RenderSettings& settings = RenderSettings::Current();
  glUseProgram(skyProgram_);
  // The shader needs the inverse to turn each pixel back into a ray through the world.
  const glm::mat4 inverse = glm::inverse(glm::make_mat4(viewProj.data()));
  glUniformMatrix4fv(Uniform(skyProgram_, "uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
  SetColour(skyProgram_, "uZenith", settings.skyZenithColor);
  SetColour(skyProgram_, "uHorizon", settings.skyHorizonColor);
  SetColour(skyProgram_, "uGround", settings.skyGroundColor);
  glUniform3f(Uniform(skyProgram_, "uToSun"), toSun.x, toSun.y, toSun.z);
  SetColour(skyProgram_, "uSunColor", sunColour);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// Reallocates when the size changes and otherwise returns at once. The GL names are kept across
// sizes. After a rebuild the window's framebuffer is bound, so the caller binds the target itself.
void SceneRenderer::EnsureSceneTarget(int width, int height) {
  if (sceneFbo_ && width == sceneWidth_ && height == sceneHeight_) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneColor_);
    glGenTextures(1, &sceneDepth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  // A texture, not a buffer: the window's depth buffer is filled from it for the world labels.
  glBindTexture(GL_TEXTURE_2D, sceneDepth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  // Blending depths across an edge would give a depth that belongs to no surface. The filter also
  // has to be one without mipmaps, as only level 0 exists.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sceneDepth_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  sceneWidth_ = width;
  sceneHeight_ = height;
}

// Blitting depth requires both buffers to have the same format, which the window's need not share.
// A full-screen triangle writes the depths from the fragment shader instead.
void SceneRenderer::CopySceneDepth(const ViewProjection& view) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
  // The colour has already been stretched into the window and must survive this pass.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // GL writes depth only while the depth test is on, so the test stays enabled and is made to pass
  // for everything.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glUseProgram(depthCopyProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneDepth_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // The mesh passes count on LESS. If ALWAYS stayed set, far surfaces would paint over near ones.
  glDepthFunc(GL_LESS);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// The result has valid set to false when there is no camera or its rectangle is empty. The UI then
// leaves out world canvases and text meshes.
ViewProjection SceneRenderer::Draw(int windowWidth, int windowHeight, const QualitySettings& quality) {
  ViewProjection result;
  stats_ = {};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  // The clear must reach the whole window, whatever scissor box and depth mask were left behind by
  // earlier drawing.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Camera* camera = Camera::main();
  if (!camera) return result;

  const auto clampUnit = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
  const float x0 = clampUnit(camera->rect.x), y0 = clampUnit(camera->rect.y);
  // Both edges are clamped rather than the width, so a rectangle hanging over the window's side
  // keeps its visible part. With x = -0.25 and width 0.5 the edges are 0 and 0.25, which is 250
  // pixels of a 1000 pixel window.
  const float x1 = clampUnit(camera->rect.x + camera->rect.width), y1 = clampUnit(camera->rect.y + camera->rect.height);
  result.viewportX = static_cast<int>(x0 * static_cast<float>(windowWidth));
  result.viewportY = static_cast<int>(y0 * static_cast<float>(windowHeight));
  // At least one pixel, so the aspect ratio below cannot divide by zero.
  result.viewportWidth = std::max(1, static_cast<int>((x1 - x0) * static_cast<float>(windowWidth)));
  result.viewportHeight = std::max(1, static_cast<int>((y1 - y0) * static_cast<float>(windowHeight)));
  if (x1 <= x0 || y1 <= y0) return result;

  const Transform& eye = camera->transform();
  // Only position and rotation enter the matrix, so a scaled camera object does not distort the
  // view.
  const glm::mat4 cameraWorld =
      glm::translate(glm::mat4(1.0f), ToGlm(eye.position())) * glm::mat4_cast(ToGlm(eye.rotation()));
  // The engine's cameras look down +Z; OpenGL's look down -Z.
  const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraWorld);
  // The projection divides by far minus near and depends on near being positive. These limits keep
  // it finite for odd camera values.
  const float nearPlane = std::max(0.01f, camera->nearClipPlane);
  const float farPlane = std::max(nearPlane + 0.01f, camera->farClipPlane);
  const float fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
  const float aspect = static_cast<float>(result.viewportWidth) / static_cast<float>(result.viewportHeight);
  const glm::mat4 viewProj = glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane) * view;
  std::copy_n(glm::value_ptr(viewProj), 16, result.matrix.begin());
  result.valid = true;
  result.eye = eye.position();

  const RenderSettings& settings = RenderSettings::Current();
  // From the fog's end on, everything has the fog's colour, so nothing farther needs drawing. A
  // far plane at 1000 with fog ending at 300 gives 300.
  result.drawDistance = settings.fog ? std::min(farPlane, std::max(settings.fogEndDistance, 0.0f)) : farPlane;
  Scene& scene = Runtime::Current().scene();
  const Light* sun = FindSun(scene);
  // Without a sun a fixed grey light from above keeps shapes readable. It casts no shadow, since
  // shadowMode stays 0.
  const Vector3 lightDirection = sun ? sun->transform().forward() : Vector3(0.3f, -1.0f, 0.4f).normalized();
  const Color lightColor = sun ? sun->color : Color(0.6f, 0.6f, 0.6f, 1);
  const float intensity = sun ? std::max(0.0f, sun->intensity) : 1.0f;
  int shadowMode = 0;
  if (sun && quality.shadowsOn() && sun->shadows != LightShadows::None) {
    // Soft edges need both the light and the quality setting to ask for them. Otherwise the
    // shadows are hard.
    shadowMode = (sun->shadows == LightShadows::Soft && quality.shadows == ShadowQuality::All) ? 2 : 1;
    // The shadow map covers the ground ahead of the camera out to the shadow distance.
    const float distance = quality.shadowDistance;
    const glm::vec3 dir = glm::normalize(ToGlm(lightDirection));
    // With a shadow distance of 100 the box is centred 50 ahead and reaches 75 each way, so it is
    // 150 wide. The light's eye stands 150 back from the centre and its far plane lies at 300.
    const glm::vec3 centre = ToGlm(eye.position() + eye.forward() * (distance * 0.5f));
    // lookAt breaks down when the up vector is parallel to the view direction, so a nearly
    // vertical light uses the z axis.
    const glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float reach = distance * 0.75f;
    const glm::mat4 lightView = glm::lookAt(centre - dir * (reach * 2.0f), centre, up);
    const glm::mat4 lightProj = glm::ortho(-reach, reach, -reach, reach, 0.1f, reach * 4.0f);
    // Keeps its last value while shadows are off. It is still uploaded then, but shadow mode 0
    // keeps the shader from reading it.
    std::copy_n(glm::value_ptr(lightProj * lightView), 16, lightViewProj_.begin());
  }

  DrawView drawView;
  drawView.viewProjection = result.matrix;
  drawView.eye = result.eye;
  drawView.cameraRotation = eye.rotation();
  drawView.drawDistance = result.drawDistance;
  list_.Gather(scene, drawView, shadowMode ? &lightViewProj_ : nullptr);
  glFrontFace(GL_CW);  // the left-handed world's front faces, mirrored into GL's view
  if (shadowMode) DrawShadowMap(list_.shadow());

  // The 3D view is drawn at the render scale and stretched over its viewport.
  const float scale = quality.clampedRenderScale();
  const bool scaled = scale < 0.999f;
  const int targetWidth = std::max(1, static_cast<int>(static_cast<float>(result.viewportWidth) * scale));
  const int targetHeight = std::max(1, static_cast<int>(static_cast<float>(result.viewportHeight) * scale));
  if (scaled) {
    EnsureSceneTarget(targetWidth, targetHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, targetWidth, targetHeight);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(result.viewportX, result.viewportY, result.viewportWidth, result.viewportHeight);
    // glClear ignores the viewport. The scissor box confines it to the camera's rectangle, so the
    // black around a smaller view remains.
    glEnable(GL_SCISSOR_TEST);
    glScissor(result.viewportX, result.viewportY, result.viewportWidth, result.viewportHeight);
  }
  const bool sky = camera->clearFlags == CameraClearFlags::Skybox;
  const Color bg = camera->backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glDepthMask(GL_TRUE);
  // The sky paints every pixel of the view, so clearing the colour first would be wasted.
  glClear((sky ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // The light direction is the way the light travels, while the sky wants the way towards the sun.
  // The colour goes in without the intensity.
  if (sky) DrawSky(result.matrix, -lightDirection, lightColor);

  glEnable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  const Vector3 eyePosition = eye.position();
  glUniformMatrix4fv(Uniform(program_, "uViewProj"), 1, GL_FALSE, result.matrix.data());
  glUniform3f(Uniform(program_, "uLightDirection"), lightDirection.x, lightDirection.y, lightDirection.z);
  SetColour(program_, "uLightColor", lightColor, intensity);
  SetColour(program_, "uAmbientSky", settings.ambientSkyColor);
  SetColour(program_, "uAmbientEquator", settings.ambientEquatorColor);
  SetColour(program_, "uAmbientGround", settings.ambientGroundColor);
  SetColour(program_, "uFogColor", settings.fogColor);
  glUniform2f(Uniform(program_, "uFogRange"), settings.fogStartDistance, settings.fogEndDistance);
  glUniformMatrix4fv(Uniform(program_, "uLightViewProj"), 1, GL_FALSE, lightViewProj_.data());
  glUniform3f(Uniform(program_, "uCameraPosition"), eyePosition.x, eyePosition.y, eyePosition.z);
  glUniform1f(Uniform(program_, "uShadowDistance"), quality.shadowDistance);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  // Overwrites the shadow pass's instances, whose draws have already been issued by this point.
  UploadInstances(list_.view());
  DrawPassBatches(list_.view(), false, shadowMode, quality.clampedMipmapLimit());
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);

  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, targetWidth, targetHeight, result.viewportX, result.viewportY,
                      result.viewportX + result.viewportWidth, result.viewportY + result.viewportHeight,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // CopySceneDepth leaves the depth test on, and the UI drawn afterwards expects it off.
    CopySceneDepth(result);
    glDisable(GL_DEPTH_TEST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);

  stats_.instances = static_cast<int>(list_.view().instances.size());
  stats_.drawCalls = static_cast<int>(list_.view().batches.size());
  stats_.shadowInstances = static_cast<int>(list_.shadow().instances.size());
  stats_.shadowDrawCalls = static_cast<int>(list_.shadow().batches.size());
  stats_.culled = list_.culled();
  if (++framesSinceSweep_ >= kSweepEveryFrames) {
    framesSinceSweep_ = 0;
    assets_.ReleaseUnused();
  }
  return result;
}

}  // namespace engine
