/*
 * Runs one watering at a time, from a tap to a charged can. Update passes a free tap to
 * TryStartWatering, which settles on a palm and starts WateringRoutine. That coroutine locks the
 * player's control, turns the view frame by frame and ends in FinishWatering, where the palm is
 * watered and the can pays. CancelMenyiram is the other way out: it stops the coroutine and clears
 * the same state without watering or charging. siramTarget, isSiramActive and cameraLocked carry
 * the state between these steps, so both ways out must reset them.
 */
#include "game/tools/watering_tool.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/text/format.h"
#include "game/core/notification_ui.h"
#include "game/missions/mission_trigger_helper.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/player/first_person_controller.h"
#include "game/tools/sumur.h"
#include "game/tools/tool_level_manager.h"
#include "game/tools/tool_tap.h"

namespace palmgrove {

namespace {
// Messages are dropped silently when no notification display exists, so watering works without
// one.
void Toast(const std::string& text) {
  if (NotificationUI* toast = NotificationUI::Instance()) toast->ShowNotification(text);
}

// Where the pointer is. A locked cursor sits at the centre of the screen, as on the platform.
Vector2 PointerPosition() {
  if (Input::System().cursorLocked()) {
    // Half of each screen side: a 1920 by 1080 screen gives (960, 540).
    return {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f};
  }
  return Input::mousePosition();
}
}  // namespace

// A start value of 130 becomes 100 and one of -5 becomes 0, the same range that ConsumeWater
// keeps.
void WateringTool::Awake() { currentWaterPercent = Mathf::Clamp(startWaterPercent, 0.0f, 100.0f); }

// References already set are kept and only empty ones are looked up. Neither is required: without
// an animator the trigger is skipped, and without a player controller the watering runs with no
// control lock or view turn.
void WateringTool::Start() {
  if (!animator) animator = GetComponent<Animator>();
  if (!animator) Log::Warning("[WateringTool] Animator tidak ditemukan pada objek alat siram.");
  if (!playerController) playerController = FindObjectOfType<FirstPersonController>();
  if (!playerController) {
    Log::Warning("[WateringTool] FirstPersonController tidak ditemukan. Camera lock tidak akan bekerja.");
  }
}

void WateringTool::Update() {
  // The tests run from cheap to costly: the search for wells happens only on a frame with a tap
  // while no watering runs. Taps during a watering are ignored, not queued.
  if (isSiramActive || !ToolTappedThisFrame() || WellTakesThisTap()) return;
  TryStartWatering();
}

void WateringTool::OnDisable() {
  // A can about to be destroyed skips the cancel, and OnDestroy gives the control back instead.
  if (isSiramActive && !IsDestroyPending()) CancelMenyiram();
}

// A can destroyed mid-watering must not leave the player frozen.
void WateringTool::OnDestroy() {
  if (FirstPersonController* controller = playerController.get()) controller->SetControlEnabled(true, this);
}

// A tap near the well belongs to the well: one tap never both refills and waters.
bool WateringTool::WellTakesThisTap() const {
  for (const Sumur* well : FindObjectsOfType<Sumur>()) {
    if (well->IsRefilling() || well->TakesTapThisFrame()) return true;
  }
  return false;
}

PalmTreeGrowth* WateringTool::GetSiramTarget() const { return siramTarget.get(); }

void WateringTool::ConsumeWater() {
  // A can with 5 percent left may still start a watering, since the start test asks only for more
  // than zero. At a cost of 10 the clamp then leaves 0, not -5.
  currentWaterPercent = Mathf::Clamp(currentWaterPercent - waterCostPerTree, 0.0f, 100.0f);
}

// --- choosing the palm ---------------------------------------------------------------------

void WateringTool::TryStartWatering() {
  if (currentWaterPercent <= 0) {
    Log::Warning("[WateringTool] Air habis. Alat penyiram tidak bisa digunakan.");
    Toast("Air alat siram habis. Isi ulang di sumur.");
    return;
  }
  // AimedPalm and NearestPalm both use the main camera without a test of their own, so this check
  // must come before them.
  if (!Camera::main()) return;
  PalmTreeGrowth* palm = AimedPalm();
  if (!palm) palm = NearestPalm();
  if (!palm) {
    if (showDebug) Log::Info(Format("[WateringTool] Tidak ada bibit dalam jarak {0}m", wateringDistance));
    return;
  }
  // A palm already watered is refused even while it is a seedling. The choice is final for this
  // tap: when the aimed palm needs no water, the nearest one is not tried in its place.
  const bool needsWater = !palm->sudahDisiram && (palm->menungguDisiram || palm->isInSeedlingPhase);
  if (!needsWater) {
    if (showDebug)
      Log::Info(Format("[WateringTool] Pohon tidak perlu disiram (sudah disiram: {0})", palm->sudahDisiram));
    return;
  }
  // The target must be set before the coroutine starts, because the routine reads it to decide on
  // the control lock.
  siramTarget = palm;
  siramRoutine = StartCoroutine(WateringRoutine());
  if (showDebug) Log::Info("[WateringTool] Mulai menyiram pohon: " + palm->gameObject().name);
}

PalmTreeGrowth* WateringTool::AimedPalm() const {
  const Camera* cam = Camera::main();
  const Vector2 pointer = PointerPosition();
  const Ray ray = cam->ScreenPointToRay({pointer.x, pointer.y, 0});
  RaycastHit hit;
  // The sphere gives the aim some tolerance, 0.5 m to either side by default. Only the first hit
  // counts, so another object on the layer in front of the palm yields null and leaves the choice
  // to NearestPalm.
  if (!Physics::SphereCast(ray.origin, detectionRadius, ray.direction, hit, wateringDistance, interactionLayer)) {
    return nullptr;
  }
  return hit.collider ? hit.collider->GetComponentInParent<PalmTreeGrowth>() : nullptr;
}

// The nearest palm to the camera, whether it needs water or not; the first found on a tie.
PalmTreeGrowth* WateringTool::NearestPalm() const {
  const Vector3 from = Camera::main()->transform().position();
  PalmTreeGrowth* nearest = nullptr;
  float best = Mathf::Infinity;
  for (const Collider* collider : Physics::OverlapSphere(from, wateringDistance, interactionLayer)) {
    PalmTreeGrowth* palm = collider->GetComponentInParent<PalmTreeGrowth>();
    if (!palm) continue;
    // The distance is measured to the collider's own object, not to the palm's base, so a palm
    // with several colliders competes with its closest one.
    const float distance = Vector3::Distance(from, collider->transform().position());
    if (distance < best) {
      best = distance;
      nearest = palm;
    }
  }
  return nearest;
}

// --- watering ------------------------------------------------------------------------------

float WateringTool::GetSiramDuration() const {
  const ToolLevelManager* levels = ToolLevelManager::Instance();
  return levels ? levels->WateringDuration(*this) : siramDuration;
}

Routine WateringTool::WateringRoutine() {
  isSiramActive = true;
  if (Animator* anim = animator.get()) anim->SetTrigger(siramAnimTrigger);
  PlayWateringSound();
  // cameraLocked is set only when both player and palm exist. CancelMenyiram relies on it to know
  // whether there is a lock to release.
  if (FirstPersonController* controller = playerController.get(); controller && siramTarget) {
    controller->SetControlEnabled(false, this);
    if (showDebug) Log::Info("[WateringTool] Kamera di-lock ke target pohon");
    cameraLocked = true;
  }
  // Read once per watering, so a tool upgrade made meanwhile takes effect from the next one.
  const float duration = GetSiramDuration();
  float elapsed = 0;
  while (elapsed < duration) {
    // Palm and player are looked up again on each pass because either may vanish during the wait.
    // The time runs on without them, and only the turning stops.
    if (const PalmTreeGrowth* palm = siramTarget.get(); cameraLocked && palm && playerController) {
      TurnViewTowardPalm(*palm);
    }
    elapsed += Time::deltaTime();
    co_await NextFrame{};
  }
  if (playerController) ReleaseView();
  FinishWatering();
}

// The camera pitches and yaws toward a point above the palm's base; the body only yaws, at
// half the rate.
void WateringTool::TurnViewTowardPalm(const PalmTreeGrowth& palm) const {
  FirstPersonController* controller = playerController.get();
  Transform* cam = controller->GetCameraTransform();
  if (!cam) return;
  const float dt = Time::deltaTime();
  const Vector3 aim = palm.transform().position() + Vector3::up() * cameraDistanceOffset;
  const Vector3 toAim = aim - cam->position();
  const Vector3 d = toAim.magnitude() < 0.00001f ? Vector3::zero() : toAim.normalized();
  // The share of the turn made in this frame: 0.02 s at speed 5 gives 0.1, and 0.05 for the body.
  // The clamp at 1 keeps a long frame from turning past the palm.
  const float rate = Mathf::Clamp01(dt * cameraTrackingSpeed);
  const Vector3 forward = Vector3::LerpUnclamped(cam->forward(), d, rate);
  if (forward.sqrMagnitude() > 0.0f) {
    cam->SetRotation(Quaternion::Lerp(cam->rotation(), Quaternion::LookRotation(forward), rate));
  }
  const Vector3 flat = Vector3{d.x, 0, d.z}.normalized();
  // With the aim point straight above or below the camera there is no horizontal direction to
  // face, so the body keeps its heading.
  if (flat.magnitude() > 0.01f) {
    Transform& body = controller->transform();
    body.SetRotation(Quaternion::Lerp(body.rotation(), Quaternion::LookRotation(flat), rate * 0.5f));
  }
}

void WateringTool::ReleaseView() {
  if (FirstPersonController* controller = playerController.get()) {
    controller->SetControlEnabled(true, this);
    controller->StopFootstepAudio();
  }
  if (showDebug) Log::Info("[WateringTool] Kamera di-unlock, kontrol normal kembali");
  cameraLocked = false;
}

// The state is cleared whether or not the palm survived. Otherwise isSiramActive would stay true
// and Update would ignore every later tap.
void WateringTool::FinishWatering() {
  // A palm gone during the watering is neither watered nor charged for.
  if (PalmTreeGrowth* palm = siramTarget.get()) {
    palm->Siram();
    ConsumeWater();
    if (showDebug) Log::Info("[WateringTool] Menyiram selesai untuk pohon: " + palm->gameObject().name);
    Toast("Penyiraman selesai.");
    MissionTriggerHelper::TriggerSiramTanaman(1);
  }
  isSiramActive = false;
  siramTarget.reset();
  siramRoutine = {};
  StopWateringSound();
}

void WateringTool::CancelMenyiram() {
  // The coroutine is stopped first, so it cannot go on to FinishWatering and charge for a
  // cancelled watering.
  StopCoroutine(siramRoutine);
  if (cameraLocked) ReleaseView();
  isSiramActive = false;
  siramTarget.reset();
  siramRoutine = {};
  StopWateringSound();
  if (showDebug) Log::Info("[WateringTool] Proses menyiram dibatalkan.");
}

// --- sound ---------------------------------------------------------------------------------

void WateringTool::PlayWateringSound() {
  AudioSource* source = sfxMenyiram.get();
  if (!source) return;
  source->Stop();
  source->SetTime(0);
  source->Play();
  // A timer left from an earlier watering would cut the new sound short, so it is stopped before
  // another one starts.
  StopCoroutine(soundStopRoutine);
  // With 1 s of sound and a 3 s watering, the sound ends 2 s before the watering does. A value of
  // zero or less silences it at once.
  const float seconds = std::max(0.0f, sfxMenyiramPlayDuration);
  if (seconds <= 0) {
    StopWateringSound();
  } else {
    soundStopRoutine = StartCoroutine(StopSoundAfter(seconds));
  }
}

Routine WateringTool::StopSoundAfter(float seconds) {
  co_await WaitForSeconds{seconds};
  soundStopRoutine = {};
  if (AudioSource* source = sfxMenyiram.get()) source->Stop();
}

void WateringTool::StopWateringSound() {
  StopCoroutine(soundStopRoutine);
  if (AudioSource* source = sfxMenyiram.get()) source->Stop();
}

}  // namespace palmgrove
