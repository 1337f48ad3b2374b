#pragma once
// What a frame draws, gathered from the scene's renderers without a GL context: each renderer
// seen by the camera (inside its view and nearer than its draw distance) or casting a shadow into
// the sun's shadow volume becomes an instance, and instances of one mesh and texture are grouped
// into batches that the window draws with one instanced call each. The lists are kept between
// frames and refilled in place, so a frame allocates nothing once they have grown.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

class Scene;

// One instance as the shaders take it: its world matrix (column major) and its colour.
struct DrawInstance {
  std::array<float, 16> model;
  std::array<float, 4> colour;
};

enum DrawFlags : std::uint32_t {
  kDrawLit = 1u << 0,             // lit by the sun and the ambient light; else drawn in its colour
  kDrawReceivesShadows = 1u << 1,
  kDrawDoubleSided = 1u << 2,     // both faces shown (else the back faces are culled)
  kDrawTransparent = 1u << 3,     // blended, drawn after the opaque ones from far to near
  kDrawOverlay = 1u << 4,         // drawn last, over everything, in sorting order; no fog
};

struct DrawBatch {
  const MeshRef* mesh = nullptr;        // the renderer's reference, valid for this frame
  const TextureRef* texture = nullptr;  // none: untextured
  std::uint32_t flags = 0;
  std::uint32_t first = 0, count = 0;   // instances of the pass
};

struct DrawPass {
  std::vector<DrawInstance> instances;
  std::vector<DrawBatch> batches;
  void Clear() {
    instances.clear();
    batches.clear();
  }
};

// The camera's view for one frame.
struct DrawView {
  std::array<float, 16> viewProjection{};  // world to clip space, column major
  Vector3 eye;
  Quaternion cameraRotation;  // billboards turn to it
  float drawDistance = 1000;  // metres: what lies wholly beyond is not drawn (the fog's end)
};

class DrawList {
 public:
  // Fills the view pass (and the shadow pass when `shadowViewProjection` is given: the sun's
  // clip space) from the scene's enabled renderers on active objects.
  void Gather(const Scene& scene, const DrawView& view, const std::array<float, 16>* shadowViewProjection);

  const DrawPass& view() const { return view_; }
  const DrawPass& shadow() const { return shadow_; }
  // Renderers looked at in the last gather, and of those the ones neither pass took.
  int considered() const { return considered_; }
  int culled() const { return culled_; }

 private:
  struct Item {
    const MeshRef* mesh;
    const TextureRef* texture;
    std::uint32_t flags;
    int group;  // 0 opaque, 1 transparent, 2 overlay
    int sortingOrder;
    float distance;
    bool inView, inShadow;
    std::uint32_t instance;  // index in all_
  };
  void Add(const MeshRef& mesh, const TextureRef* texture, std::uint32_t flags, int sortingOrder, bool castsShadow,
           const std::array<float, 16>& model, const Color& colour);
  void Fill(DrawPass& pass, bool shadowPass);

  std::vector<Item> items_;
  std::vector<DrawInstance> all_;
  DrawPass view_, shadow_;
  // This gather's planes (a, b, c, d with a·x + b·y + c·z + d >= 0 inside).
  std::array<std::array<float, 4>, 6> viewPlanes_{}, shadowPlanes_{};
  bool shadows_ = false;
  Vector3 eye_;
  float drawDistance_ = 0;
  int considered_ = 0, culled_ = 0;
};

}  // namespace engine
