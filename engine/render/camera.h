#pragma once
// A perspective camera. The main camera is the first enabled camera on an active object
// tagged "MainCamera".

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/physics/ray.h"

namespace engine {

// What a camera's view shows behind everything: the sky of the render settings, or a flat colour.
enum class CameraClearFlags { Skybox, SolidColor };

struct Rect {
  float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Rect rect;  // normalised viewport
  float depth = 0;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.55f, 0.75f, 0.95f, 1};

  static Camera* main();

  float aspect() const;
  float pixelWidth() const;
  float pixelHeight() const;
  // Viewport (0..1, 0..1, z = distance) to a ray from the camera.
  Ray ViewportPointToRay(const Vector3& viewport) const;
  // Screen pixels (origin bottom left) to a ray.
  Ray ScreenPointToRay(const Vector3& screen) const;
  // A world point to viewport coordinates; z is the distance in front of the camera.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
};

}  // namespace engine
