#pragma once
// The car's camera views: one camera object per view, exactly one of them active. The on-screen
// camera button (C on the keyboard) or the switch message steps to the next view, round the list.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "game/engine_aliases.h"

namespace palmgrove::Torvane {

// Positions in the camera list.
enum class CameraViews : std::int32_t { cockpit = 0, close = 1, far = 2, locked = 3, wheel = 4 };

class TorvaneCameraController : public Behaviour {
 public:
  CameraViews currentCameraView = CameraViews::cockpit;
  std::string switchCameraButton = "Camera";
  std::vector<Ref<GameObject>> cameras;  // one per view position

  void Awake() override;
  void Update() override;

  // Message of the input-action layer: the next view.
  void OnSwitchCamera();

 private:
  void SetCameraView(CameraViews view);
};

}  // namespace palmgrove::Torvane
