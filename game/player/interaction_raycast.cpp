/*
 * Each frame first casts a ray through the screen centre to pick a target, then uses that target
 * if the button goes down. In this order a press acts on the target just found, not on the one
 * from the frame before. The prompt label follows the same target and is cleared when the ray
 * finds nothing marked.
 */
#include "game/player/interaction_raycast.h"

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/text/format.h"
#include "game/player/player_mode_manager.h"

namespace palmgrove {

void InteractionRaycast::Start() {
  if (!playerCamera) playerCamera = Camera::main();
  if (Text* label = interactionText.get()) label->text = "";
}

void InteractionRaycast::Update() {
  Look();
  Use();
}

// Without a mode manager this is false, so objects can be named but not used.
bool InteractionRaycast::HandModeActive() {
  const PlayerModeManager* modes = PlayerModeManager::Instance();
  return modes && modes->IsHandMode();
}

void InteractionRaycast::Look() {
  const Camera* cam = playerCamera.get();
  if (!cam) return;  // the current target stays
  const Ray ray = cam->ViewportPointToRay(Vector3(0.5f, 0.5f, 0));
  RaycastHit hit;
  InteractableData* data = nullptr;
  if (Physics::Raycast(ray, hit, maxDistance, interactionLayer) && hit.collider) {
    // Searching the parents lets a collider on a child part stand for the whole marked object.
    data = hit.collider->GetComponentInParent<InteractableData>();
  }
  if (!data) {
    ClearTarget();
    return;
  }
  if (currentTarget.get() != data) {
    currentTarget = data;
    hasTarget = true;
    if (showDebug) Log::Info("[InteractionRaycast] Menyorot: " + data->objectName);
  }
  // Written even when the target is unchanged, because switching into or out of hand mode changes
  // which format applies.
  WritePrompt(*data);
}

void InteractionRaycast::WritePrompt(const InteractableData& target) const {
  Text* label = interactionText.get();
  if (!label) return;
  const std::string& format =
      !target.CanInteract() ? viewOnlyFormat : (HandModeActive() ? interactFormat : requireHandModeFormat);
  label->text = Format(format, target.objectName);
}

void InteractionRaycast::ClearTarget() {
  // A target destroyed while looked at reads as empty, but its prompt still has to go.
  if (!hasTarget) return;
  hasTarget = false;
  currentTarget.reset();
  if (Text* label = interactionText.get()) label->text = "";
}

void InteractionRaycast::Use() {
  InteractableData* target = currentTarget.get();
  if (!target || !target->CanInteract() || !HandModeActive()) return;
  // The on-screen button in both control modes; no key uses an object.
  if (!Input::Controls().GetButtonDown(interactButtonName)) return;
  if (showDebug) Log::Info("[InteractionRaycast] Interaksi dengan: " + target->objectName);
  target->Interact();
}

}  // namespace palmgrove
