#pragma once
// What the window draws: simple meshes with flat colours, sprites, one directional light and
// 3D text. Headless runs keep them as state (enabled, colour, shadows), so tests can read them.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane, Cone };
enum class ShadowCastingMode { Off, On };

class Renderer : public Behaviour {
 public:
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  Color color = Color::white();
};

// A unit mesh (1 m box, 1 m-diameter sphere, cylinder and capsule 2 m tall along Y, a 10 m
// plane) scaled by the object's transform and offset by `offset`.
class MeshRenderer : public Renderer {
 public:
  MeshShape shape = MeshShape::Box;
  Vector3 offset{};
  Vector3 size{1, 1, 1};  // extra scale of the unit mesh
};

// A flat image facing its own forward, `width` by `height` metres.
class SpriteRenderer : public Renderer {
 public:
  std::string sprite;  // a name the window maps to a colour swatch or icon
  float width = 0.5f;
  float height = 0.5f;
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

// A label drawn in the world, facing the camera when `billboard` is set.
class TextMesh : public Behaviour {
 public:
  std::string text;
  Color color = Color::white();
  float characterSize = 0.1f;
  bool billboard = true;
};

}  // namespace engine
