/*
 * Turns its object toward or away from a camera in LateUpdate. The camera reference is looked up
 * again whenever it is empty, so the label recovers after its camera is destroyed.
 */
#include "game/core/billboard_ui.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"

namespace palmgrove {

void BillboardUI::Start() { FindMainCamera(); }

void BillboardUI::OnEnable() {
  if (!cam) FindMainCamera();
}

void BillboardUI::OnDestroy() { cam.reset(); }

void BillboardUI::FindMainCamera() { cam = Camera::main(); }

void BillboardUI::UpdateCameraReference(Camera* camera) {
  if (camera) cam = camera;
}

void BillboardUI::LateUpdate() {
  if (!cam) {
    FindMainCamera();
    if (!cam) {
      Log::Warning("[BillboardUI] Main Camera tidak ditemukan!");
      return;
    }
  }
  ++frameCounter;
  // The clamp also keeps the remainder below from dividing by zero. An interval of 3 turns the
  // label on frames 3, 6 and 9.
  const auto interval = static_cast<std::uint64_t>(std::clamp(updateInterval, 1, 10));
  if (frameCounter % interval != 0) return;

  const Vector3 cameraPosition = cam->transform().position();
  const Vector3 own = transform().position();
  if (maxUpdateDistance > 0 && (cameraPosition - own).sqrMagnitude() > maxUpdateDistance * maxUpdateDistance) return;

  const Vector3 direction = mode == BillboardMode::LookAtCamera ? cameraPosition - own : own - cameraPosition;
  // Within about 3 cm of the camera there is no dependable direction, so the label keeps its
  // rotation.
  if (direction.sqrMagnitude() < 0.001f) return;

  Vector3 euler = Quaternion::LookRotation(direction, Vector3::up()).eulerAngles();
  const Vector3 current = transform().eulerAngles();
  // A locked axis keeps its present world angle, not zero.
  if (lockX) euler.x = current.x;
  if (lockY) euler.y = current.y;
  if (lockZ) euler.z = current.z;
  const Quaternion target = Quaternion::Euler(euler);
  if (smoothRotation) {
    // Covers a share of the remaining turn: speed 10 at 60 frames a second gives about a sixth
    // each time.
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), target, Time::deltaTime() * rotationSpeed));
  } else {
    transform().SetRotation(target);
  }
}

}  // namespace palmgrove
