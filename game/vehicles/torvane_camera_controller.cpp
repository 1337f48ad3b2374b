#include "game/vehicles/torvane_camera_controller.h"

#include "engine/input/input_system.h"

namespace palmgrove::Torvane {

// The view shown at first is the close one, and the index says so: the first switch moves on
// to the far view rather than showing the close one again.
void TorvaneCameraController::Awake() { SetCameraView(CameraViews::close); }

void TorvaneCameraController::Update() {
  if (switchCameraButton.find_first_not_of(" \t\r\n") == std::string::npos) return;
  if (Input::Controls().GetButtonDown(switchCameraButton)) OnSwitchCamera();
}

void TorvaneCameraController::OnSwitchCamera() {
  const auto count = static_cast<std::int32_t>(cameras.size());
  if (count == 0) return;
  SetCameraView(static_cast<CameraViews>((static_cast<std::int32_t>(currentCameraView) + 1) % count));
}

void TorvaneCameraController::SetCameraView(CameraViews view) {
  if (cameras.empty()) return;
  currentCameraView = view;
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    if (GameObject* camera = cameras[i].get())
      camera->SetActive(static_cast<std::int32_t>(i) == static_cast<std::int32_t>(view));
  }
}

}  // namespace palmgrove::Torvane
