#include "engine/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "engine/window/meshes.h"

namespace engine {

namespace {

constexpr int kShadowMapSize = 2048;

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProj * world;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform float uAmbient;
uniform int uShadowMode;  // 0 none, 1 hard, 2 soft
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform vec3 uCameraPosition;
uniform float uShadowDistance;
out vec4 fragColor;

float Lightness() {
  if (uShadowMode == 0 || distance(vWorld, uCameraPosition) > uShadowDistance) return 1.0;
  vec4 l = uLightViewProj * vec4(vWorld, 1.0);
  vec3 p = l.xyz / l.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0015;
  if (uShadowMode == 1) return texture(uShadowMap, vec3(p.xy, p.z - bias));
  float sum = 0.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
  return sum / 9.0;
}

void main() {
  if (uLit == 0) {
    fragColor = uColor;
    return;
  }
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDirection), 0.0) * Lightness();
  vec3 lit = uColor.rgb * (uAmbient + diffuse * uLightColor);
  fragColor = vec4(lit, uColor.a);
}
)";

const char* kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPosition, 1.0); }
)";

const char* kDepthFragmentShader = R"(#version 330 core
void main() {}
)";

glm::vec3 ToGlm(const Vector3& v) { return {v.x, v.y, v.z}; }
glm::quat ToGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }

glm::mat4 ModelOf(const Transform& t, const Vector3& offset, const Vector3& size) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), ToGlm(t.position()));
  m *= glm::mat4_cast(ToGlm(t.rotation()));
  m = glm::scale(m, ToGlm(t.lossyScale()));
  m = glm::translate(m, ToGlm(offset));
  return glm::scale(m, ToGlm(size));
}

// The first active directional light, or none.
const Light* SunOf(const std::vector<Light*>& lights) {
  for (const Light* l : lights) {
    if (l->enabled() && l->type == LightType::Directional) return l;
  }
  return nullptr;
}

struct DrawItem {
  const Renderer* renderer;
  glm::mat4 model;
  int mesh;  // shape index, or -1 for the sprite quad
  bool lit;
  float distance;
  bool overlay = false;  // drawn last, without the depth test, in sorting order
  int sortingOrder = 0;
};

// What is drawn this frame, opaque first and then see-through from far to near.
std::vector<DrawItem> CollectDrawItems(const glm::vec3& eye) {
  std::vector<DrawItem> items;
  Scene& scene = Runtime::Current().scene();
  for (const MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled()) continue;
    const glm::mat4 model = ModelOf(r->transform(), r->offset, r->size);
    items.push_back({r, model, static_cast<int>(r->shape), true, glm::distance(eye, glm::vec3(model[3]))});
  }
  for (const SpriteRenderer* r : scene.FindObjectsOfType<SpriteRenderer>()) {
    if (!r->enabled()) continue;
    const glm::mat4 model = ModelOf(r->transform(), Vector3{}, Vector3{r->width, r->height, 1});
    items.push_back({r, model, -1, false, glm::distance(eye, glm::vec3(model[3])), r->overlay, r->sortingOrder});
  }
  for (const ParticleSystem* r : scene.FindObjectsOfType<ParticleSystem>()) {
    if (!r->enabled()) continue;
    const auto box = static_cast<int>(MeshShape::Box);
    for (const ParticleSystem::Particle& p : r->particles()) {
      const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), ToGlm(p.position)), glm::vec3(p.size));
      items.push_back({r, model, box, true, glm::distance(eye, ToGlm(p.position))});
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    if (a.overlay) return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.distance > b.distance;
    const bool aClear = a.renderer->color.a < 0.999f, bClear = b.renderer->color.a < 0.999f;
    if (aClear != bClear) return !aClear;
    return aClear && a.distance > b.distance;
  });
  return items;
}

}  // namespace

bool ViewProjection::ToScreen(const Vector3& world, float windowHeight, float& x, float& y, float& depth) const {
  if (!valid) return false;
  const glm::mat4 m = glm::make_mat4(matrix.data());
  const glm::vec4 clip = m * glm::vec4(world.x, world.y, world.z, 1.0f);
  depth = clip.w;
  if (clip.w <= 1e-4f) return false;
  const float nx = clip.x / clip.w, ny = clip.y / clip.w;
  x = static_cast<float>(viewportX) + (nx * 0.5f + 0.5f) * static_cast<float>(viewportWidth);
  y = windowHeight - (static_cast<float>(viewportY) + (ny * 0.5f + 0.5f) * static_cast<float>(viewportHeight));
  return true;
}

SceneRenderer::~SceneRenderer() {
  for (Mesh& m : shapes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteBuffers(1, &sprite_.vbo);
  glDeleteVertexArrays(1, &sprite_.vao);
  glDeleteProgram(program_);
  glDeleteProgram(depthProgram_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteRenderbuffers(1, &sceneColor_);
  glDeleteRenderbuffers(1, &sceneDepth_);
}

SceneRenderer::Mesh SceneRenderer::Upload(const std::vector<MeshVertex>& vertices) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, nx)));  // NOLINT: GL's offset form
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(vertices.size());
  return m;
}

bool SceneRenderer::Init(std::string& error) {
  program_ = gl::BuildProgram(kVertexShader, kFragmentShader, error);
  if (!program_) return false;
  depthProgram_ = gl::BuildProgram(kDepthVertexShader, kDepthFragmentShader, error);
  if (!depthProgram_) return false;
  for (int s = 0; s < static_cast<int>(shapes_.size()); ++s) {
    shapes_[static_cast<std::size_t>(s)] = Upload(BuildUnitMesh(static_cast<MeshShape>(s)));
  }
  sprite_ = Upload(BuildSpriteQuad());

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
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

void SceneRenderer::DrawRenderers(bool shadowPass, const float* viewProj, int shadowMode) {
  const GLuint program = shadowPass ? depthProgram_ : program_;
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, viewProj);
  const GLint model = glGetUniformLocation(program, "uModel");
  const GLint normal = glGetUniformLocation(program, "uNormalMatrix");
  const GLint color = glGetUniformLocation(program, "uColor");
  const GLint lit = glGetUniformLocation(program, "uLit");
  const GLint receiving = glGetUniformLocation(program, "uShadowMode");

  const glm::mat4 inverse = glm::inverse(glm::make_mat4(viewProj));
  const glm::vec4 eye = inverse * glm::vec4(0, 0, -1, 1);
  for (const DrawItem& item : CollectDrawItems(glm::vec3(eye) / eye.w)) {
    const Renderer& r = *item.renderer;
    if (shadowPass && (r.shadowCastingMode == ShadowCastingMode::Off || !item.lit)) continue;
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item.model));
    if (!shadowPass) {
      const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
      glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(n));
      glUniform4f(color, r.color.r, r.color.g, r.color.b, r.color.a);
      glUniform1i(lit, item.lit ? 1 : 0);
      glUniform1i(receiving, r.receiveShadows ? shadowMode : 0);
    }
    const Mesh& mesh = item.mesh < 0 ? sprite_ : shapes_[static_cast<std::size_t>(item.mesh)];
    glBindVertexArray(mesh.vao);
    if (item.overlay) glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_TRIANGLES, 0, mesh.count);
    if (item.overlay) glEnable(GL_DEPTH_TEST);
  }
  glBindVertexArray(0);
}

void SceneRenderer::DrawShadowMap(const Camera& camera, const Vector3& lightDirection, float distance) {
  const glm::vec3 dir = glm::normalize(ToGlm(lightDirection));
  const glm::vec3 centre = ToGlm(camera.transform().position() + camera.transform().forward() * (distance * 0.5f));
  const glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float reach = distance * 0.75f;
  const glm::mat4 view = glm::lookAt(centre - dir * (reach * 2.0f), centre, up);
  const glm::mat4 proj = glm::ortho(-reach, reach, -reach, reach, 0.1f, reach * 4.0f);
  const glm::mat4 viewProj = proj * view;
  std::copy_n(glm::value_ptr(viewProj), 16, lightViewProj_.begin());

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);  // without it nothing reaches the map's depth and no shadow falls
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  DrawRenderers(true, lightViewProj_.data(), 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::EnsureSceneTarget(int width, int height) {
  if (sceneFbo_ && width == sceneWidth_ && height == sceneHeight_) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  sceneWidth_ = width;
  sceneHeight_ = height;
}

ViewProjection SceneRenderer::Draw(int windowWidth, int windowHeight, const QualitySettings& quality) {
  ViewProjection result;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Camera* camera = Camera::main();
  if (!camera) return result;

  const auto clampUnit = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
  const float x0 = clampUnit(camera->rect.x), y0 = clampUnit(camera->rect.y);
  const float x1 = clampUnit(camera->rect.x + camera->rect.width), y1 = clampUnit(camera->rect.y + camera->rect.height);
  result.viewportX = static_cast<int>(x0 * static_cast<float>(windowWidth));
  result.viewportY = static_cast<int>(y0 * static_cast<float>(windowHeight));
  result.viewportWidth = std::max(1, static_cast<int>((x1 - x0) * static_cast<float>(windowWidth)));
  result.viewportHeight = std::max(1, static_cast<int>((y1 - y0) * static_cast<float>(windowHeight)));
  if (x1 <= x0 || y1 <= y0) return result;

  const Transform& eye = camera->transform();
  glm::mat4 cameraWorld =
      glm::translate(glm::mat4(1.0f), ToGlm(eye.position())) * glm::mat4_cast(ToGlm(eye.rotation()));
  // The engine's cameras look down +Z; OpenGL's look down -Z.
  const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraWorld);
  const float nearPlane = std::max(0.01f, camera->nearClipPlane);
  const float farPlane = std::max(nearPlane + 0.01f, camera->farClipPlane);
  const float fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
  const float aspect = static_cast<float>(result.viewportWidth) / static_cast<float>(result.viewportHeight);
  const glm::mat4 viewProj = glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane) * view;
  std::copy_n(glm::value_ptr(viewProj), 16, result.matrix.begin());
  result.valid = true;

  const std::vector<Light*> lights = Runtime::Current().scene().FindObjectsOfType<Light>();
  const Light* sun = SunOf(lights);
  const Vector3 lightDirection = sun ? sun->transform().forward() : Vector3(0.3f, -1.0f, 0.4f).normalized();
  const Color lightColor = sun ? sun->color : Color(0.6f, 0.6f, 0.6f, 1);
  const float intensity = sun ? std::max(0.0f, sun->intensity) : 1.0f;
  int shadowMode = 0;
  if (sun && quality.shadowsOn() && sun->shadows != LightShadows::None) {
    shadowMode = (sun->shadows == LightShadows::Soft && quality.shadows == ShadowQuality::All) ? 2 : 1;
    DrawShadowMap(*camera, lightDirection, quality.shadowDistance);
  }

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
    glEnable(GL_SCISSOR_TEST);
    glScissor(result.viewportX, result.viewportY, result.viewportWidth, result.viewportHeight);
  }
  const Color bg = camera->backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  const Vector3 eyePosition = eye.position();
  glUniform3f(glGetUniformLocation(program_, "uLightDirection"), lightDirection.x, lightDirection.y, lightDirection.z);
  glUniform3f(glGetUniformLocation(program_, "uLightColor"), lightColor.r * intensity, lightColor.g * intensity,
              lightColor.b * intensity);
  glUniform1f(glGetUniformLocation(program_, "uAmbient"), 0.45f);
  glUniform1i(glGetUniformLocation(program_, "uShadowMap"), 0);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uLightViewProj"), 1, GL_FALSE, lightViewProj_.data());
  glUniform3f(glGetUniformLocation(program_, "uCameraPosition"), eyePosition.x, eyePosition.y, eyePosition.z);
  glUniform1f(glGetUniformLocation(program_, "uShadowDistance"), quality.shadowDistance);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  DrawRenderers(false, result.matrix.data(), shadowMode);
  glDisable(GL_DEPTH_TEST);

  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, targetWidth, targetHeight, result.viewportX, result.viewportY,
                      result.viewportX + result.viewportWidth, result.viewportY + result.viewportHeight,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, windowWidth, windowHeight);
  return result;
}

}  // namespace engine
