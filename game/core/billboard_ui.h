#pragma once
// Keeps a world-space label (a palm's ripeness label, say) turned toward the main camera: at
// once or smoothly, with chosen Euler axes kept, not while the camera is farther than a limit,
// and only on every n-th frame.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class BillboardUI : public Behaviour {
 public:
  enum class BillboardMode { LookAtCamera = 0, LookAwayFromCamera = 1 };

  BillboardMode mode = BillboardMode::LookAtCamera;
  bool smoothRotation = false;
  float rotationSpeed = 10;  // 1..20
  bool lockX = false;
  bool lockY = false;
  bool lockZ = false;
  float maxUpdateDistance = 50;  // m; 0: no limit
  int updateInterval = 1;        // 1..10: turn on every n-th frame

  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Uses this camera from now on; none is ignored.
  void UpdateCameraReference(Camera* camera);

  std::uint64_t framesSeen() const { return frameCounter; }

 private:
  void FindMainCamera();

  Ref<Camera> cam;
  std::uint64_t frameCounter = 0;
};

}  // namespace palmgrove
