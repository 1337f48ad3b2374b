/*
 * Runs a refill as a timed coroutine that ties up the player until the can is full. Update looks
 * for a tap, StartRefill checks the mode, finds the can and picks the view, and RefillRoutine then
 * moves the slider and the view frame by frame. The isRefilling flag marks that stretch: it blocks
 * a second start and tells OnDisable whether there are controls to give back.
 */
#include "game/tools/sumur.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "game/core/notification_ui.h"
#include "game/player/first_person_controller.h"
#include "game/player/player_mode_manager.h"
#include "game/tools/watering_tool.h"

namespace palmgrove {

namespace {
void Toast(const std::string& text) {
  if (NotificationUI* toast = NotificationUI::Instance()) toast->ShowNotification(text);
}
}  // namespace

void Sumur::Start() {
  // The can waits in the player's hand, hidden outside watering mode.
  if (!wateringTool) wateringTool = FindObjectOfType<WateringTool>(true);
  if (!playerController) playerController = FindObjectOfType<FirstPersonController>();
  if (!playerModeManager) playerModeManager = FindObjectOfType<PlayerModeManager>();
  if (!cameraFocusTarget) cameraFocusTarget = &transform();
  ResetSlider();
}

void Sumur::Update() {
  if (TakesTapThisFrame()) StartRefill();
}

// The coroutine stops first, so it cannot go on to fill the can. The flag is read before it is
// cleared, since only a running refill has taken the controls.
void Sumur::OnDisable() {
  StopCoroutine(refillRoutine);
  ResetSlider();
  if (isRefilling) FreeControls();
  cameraTransform.reset();
  isRefilling = false;
}

bool Sumur::TakesTapThisFrame() const {
  return enableTapRefill && !isRefilling && isActiveAndEnabled() && Input::Controls().GetButtonDown(tapButtonName) &&
         InWateringMode() && PlayerIsNear();
}

bool Sumur::InWateringMode() const {
  const PlayerModeManager* modes = playerModeManager.get();
  return modes && modes->IsSiramMode();
}

bool Sumur::PlayerIsNear() const {
  const FirstPersonController* player = playerController.get();
  return player && Vector3::Distance(player->transform().position(), transform().position()) <= tapInteractDistance;
}

void Sumur::StartRefill() {
  if (isRefilling) return;
  if (!InWateringMode()) {
    Toast(requireWateringModeMessage);
    return;
  }
  if (!wateringTool) wateringTool = FindObjectOfType<WateringTool>(true);
  WateringTool* can = wateringTool.get();
  if (!can) {
    Log::Warning("[Sumur] WateringTool tidak ditemukan.");
    return;
  }
  const FirstPersonController* player = playerController.get();
  // The player's own camera comes first, then the main one. With neither, the refill still runs
  // and nothing turns.
  Transform* view = player ? player->GetCameraTransform() : nullptr;
  if (!view) {
    if (Camera* main = Camera::main()) view = &main->transform();
  }
  cameraTransform = view;
  can->CancelMenyiram();
  refillRoutine = StartCoroutine(RefillRoutine());
}

Routine Sumur::RefillRoutine() {
  isRefilling = true;
  onRefillStarted.Invoke();
  if (Slider* slider = refillSlider.get()) {
    slider->SetValue(0);
    slider->gameObject().SetActive(true);
  }
  if (FirstPersonController* player = playerController.get()) player->SetControlEnabled(false, this);
  float elapsed = 0;
  // The slider follows the elapsed time: 1.25 s of 5 shows 0.25, and the clamp holds the last
  // frame's overshoot at 1. A duration of 0 or less skips the loop, so the division never meets 0.
  while (elapsed < refillDuration) {
    elapsed += Time::deltaTime();
    if (Slider* slider = refillSlider.get()) slider->SetValue(Mathf::Clamp01(elapsed / refillDuration));
    TurnViewTowardWell();
    co_await NextFrame{};
  }
  if (WateringTool* can = wateringTool.get()) can->RefillToFull();
  Log::Info("[Sumur] Isi ulang selesai. Air alat penyiram sudah 100%.");
  Toast("Air alat siram sudah penuh.");
  ResetSlider();
  FreeControls();
  // The flag is still set here, so a listener that calls StartRefill at once is turned away.
  onRefillCompleted.Invoke();
  cameraTransform.reset();
  isRefilling = false;
  refillRoutine = {};
}

void Sumur::TurnViewTowardWell() const {
  Transform* view = cameraTransform.get();
  const Transform* focus = cameraFocusTarget.get();
  if (!view || !focus) return;
  const Vector3 direction = focus->position() - view->position();
  // Within 1 cm there is no direction worth turning to, and a zero vector has no look rotation.
  if (direction.sqrMagnitude() <= 0.0001f) return;
  const Quaternion look = Quaternion::LookRotation(direction.normalized());
  // At 60 frames a second each step covers about 8/60, or 13%, of the angle left, so the turn is
  // quick at first and eases out.
  view->SetRotation(Quaternion::Slerp(view->rotation(), look, Time::deltaTime() * focusSmoothSpeed));
}

void Sumur::ResetSlider() const {
  if (Slider* slider = refillSlider.get()) {
    slider->SetValue(0);
    slider->gameObject().SetActive(false);
  }
}

void Sumur::FreeControls() const {
  if (FirstPersonController* player = playerController.get()) player->SetControlEnabled(true, this);
}

}  // namespace palmgrove
