#pragma once
// What the window draws: meshes (the unit shapes or meshes the game made) in a colour and an
// optional texture, sprites, one directional light and 3D text. Headless runs keep them as state
// (enabled, colour, shadows), so tests can read them.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Mesh;
struct Texture;

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane, Cone };
enum class ShadowCastingMode { Off, On };

class Renderer : public Behaviour {
 public:
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  Color color = Color::white();

  // The draw list's copy of the object's world pose, kept while the transform's change stamp
  // stays the same (reading a pose walks the parents; most of the farm stands still).
  struct PoseCache {
    std::uint64_t stamp = ~0ull;
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{1, 1, 1};
  };
  mutable PoseCache poseCache;
};

// A mesh scaled by the object's transform, then by `size` and moved by `offset` in the object's
// frame: the game's own mesh when `mesh` is set, else a unit shape (1 m box, 1 m-diameter
// sphere, cylinder and capsule 2 m tall along Y, a 10 m plane, a 1 m cone). The texture, when
// set, is multiplied by the colour.
class MeshRenderer : public Renderer {
 public:
  MeshShape shape = MeshShape::Box;
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<const Texture> texture;
  Vector3 offset{};
  Vector3 size{1, 1, 1};  // extra scale of the mesh
  // A simpler model drawn instead of `mesh` when the object stands farther than `farDistance`
  // metres from the camera (none: `mesh` at every distance).
  std::shared_ptr<const Mesh> farMesh;
  float farDistance = 40;
};

// A flat image facing its own forward, `width` by `height` metres.
class SpriteRenderer : public Renderer {
 public:
  std::string sprite;  // a name the window maps to a made texture (SpriteLibrary), else a flat colour
  float width = 0.5f;
  float height = 0.5f;
  bool billboard = false;  // faces the camera instead of its own forward
  // Drawn over the scene, unhidden by what stands in front (world-space interface such as
  // health bars); overlay sprites are drawn in their sorting order, a higher one over a lower.
  bool overlay = false;
  int sortingOrder = 0;
};

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1;
  LightShadows shadows = LightShadows::Soft;
  float range = 10;
};

// A label drawn in the world, hidden by what stands in front of it: facing the camera when
// `billboard` is set, else lying in the object's plane (read from its back side as nothing). A
// line of text is 5 m tall per unit of character size.
class TextMesh : public Behaviour {
 public:
  std::string text;
  Color color = Color::white();
  float characterSize = 0.1f;
  bool billboard = true;
};

}  // namespace engine
