/*
 * Converts between world space, the camera's 0..1 viewport and screen pixels for a perspective
 * view. The conversions share one model: at depth 1 the view reaches tan(fieldOfView / 2) up and
 * down, and that times the aspect to the sides. The screen methods only apply the camera's
 * rectangle and leave the projection to the viewport methods.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/math/mathf.h"
#include "engine/render/screen.h"

namespace engine {

// Null when no tagged object has a usable camera, so callers must check.
Camera* Camera::main() {
  for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera")) {
    for (Camera* c : go->GetComponents<Camera>()) {
      if (c->isActiveAndEnabled()) return c;
    }
  }
  return nullptr;
}

float Camera::pixelWidth() const { return static_cast<float>(Screen::width()) * rect.width; }
float Camera::pixelHeight() const { return static_cast<float>(Screen::height()) * rect.height; }
// A view without height gives 1 instead of dividing by zero.
float Camera::aspect() const {
  const float h = pixelHeight();
  return h > 0 ? pixelWidth() / h : 1.0f;
}

// viewport.z is depth along the view axis, not length along the ray. With a 60 degree field and
// aspect 1, (1, 0.5, 10) becomes about (5.77, 0, 10) in camera space.
Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float x = (viewport.x * 2.0f - 1.0f) * tanHalf * aspect();
  const float y = (viewport.y * 2.0f - 1.0f) * tanHalf;
  return transform().TransformPoint(Vector3(x, y, 1.0f) * viewport.z);
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  const Vector3 local((viewport.x * 2.0f - 1.0f) * tanHalf * aspect(), (viewport.y * 2.0f - 1.0f) * tanHalf, 1.0f);
  const Vector3 origin = transform().position();
  const Vector3 dir = transform().rotation() * local;
  // The start is nearClipPlane away from the eye along the ray itself; viewport.z plays no part.
  return Ray(origin + dir.normalized() * nearClipPlane, dir);
}

// On an 800 pixel wide screen with rect.x and rect.width at 0.5, pixel 600 becomes (600 - 400) /
// 400 = 0.5.
Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  const float px = static_cast<float>(Screen::width()) * rect.x;
  const float py = static_cast<float>(Screen::height()) * rect.y;
  return ViewportPointToRay({(screen.x - px) / pixelWidth(), (screen.y - py) / pixelHeight(), 0});
}

// A point behind the camera gets a negative z and mirrored x and y, so check z before using them.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // In the camera's own plane the division would blow up, so the view's centre is returned.
  if (std::fabs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
  const float x = local.x / (local.z * tanHalf * aspect());
  const float y = local.y / (local.z * tanHalf);
  return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {static_cast<float>(Screen::width()) * rect.x + v.x * pixelWidth(),
          static_cast<float>(Screen::height()) * rect.y + v.y * pixelHeight(), v.z};
}

}  // namespace engine
