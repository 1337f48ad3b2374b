/*
 * Turns collision and trigger contacts into one popup signal: the enter callbacks meet in OnHit,
 * which checks the tag and then IsBeingDriven, and the exit callbacks meet in OnLeave, which arms
 * it again. Both sides share hasTriggered, which holds back a further hit only while
 * triggerOnlyOnceUntilReset is set.
 */
#include "game/vehicles/car_factory_collision_popup.h"

#include "engine/physics/rigidbody.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/torvane_car_controller.h"

namespace palmgrove {

void CarFactoryCollisionPopup::Awake() {
  // References wired in the scene win; the lookup on this object only fills empty ones.
  if (!torvaneCarController) torvaneCarController = GetComponent<Torvane::TorvaneCarController>();
  if (!carEntrySystem) carEntrySystem = GetComponent<CarEntrySystem>();
  if (GameObject* popup = popupUI.get(); popup && popup->activeSelf()) popup->SetActive(false);
}

void CarFactoryCollisionPopup::OnCollisionEnter(const Collision& collision) { OnHit(collision.gameObject); }
void CarFactoryCollisionPopup::OnTriggerEnter(Collider& other) { OnHit(&other.gameObject()); }
void CarFactoryCollisionPopup::OnCollisionExit(const Collision& collision) { OnLeave(collision.gameObject); }
void CarFactoryCollisionPopup::OnTriggerExit(Collider& other) { OnLeave(&other.gameObject()); }

// Driven means: the wheel-physics controller is there and enabled, the player sits inside (when
// required and an entry system exists) and the car moves at least minimumImpactSpeed. Only that
// controller counts, so a vehicle without it is never driven here.
bool CarFactoryCollisionPopup::IsBeingDriven() const {
  const Torvane::TorvaneCarController* car = torvaneCarController.get();
  if (!car || !car->isActiveAndEnabled()) return false;
  if (const CarEntrySystem* entry = carEntrySystem.get(); requirePlayerInside && entry && !entry->IsPlayerInside()) {
    return false;
  }
  // Without a rigid body the speed test passes. With one, the full velocity counts, vertical part
  // included: (0.3, 0, 0.4) has length 0.5 and just reaches the default minimum.
  const Rigidbody* body = car->vehicleRB.get();
  return !body || body->velocity().magnitude() >= minimumImpactSpeed;
}

void CarFactoryCollisionPopup::OnHit(const GameObject* other) {
  if (hasTriggered && triggerOnlyOnceUntilReset) return;
  if (!other || !other->CompareTag(targetTag) || !IsBeingDriven()) return;
  // Set before the events run, so a listener that calls ResetTriggerState leaves the trigger
  // armed.
  hasTriggered = true;
  onFactoryCollision.Invoke();
  if (GameObject* popup = popupUI.get(); popup && setPopupActiveOnHit) popup->SetActive(true);
  onPopupShown.Invoke();
}

void CarFactoryCollisionPopup::OnLeave(const GameObject* other) {
  // In once-only mode leaving the target changes nothing; ResetTriggerState alone arms it again.
  if (!other || !other->CompareTag(targetTag) || triggerOnlyOnceUntilReset) return;
  hasTriggered = false;
}

void CarFactoryCollisionPopup::ShowPopup() {
  GameObject* popup = popupUI.get();
  if (!popup) return;
  popup->SetActive(true);
  // Raised only when a popup exists, and hasTriggered stays as it was, so showing by hand uses up
  // no hit.
  onPopupShown.Invoke();
}

void CarFactoryCollisionPopup::HidePopup() {
  if (GameObject* popup = popupUI.get()) popup->SetActive(false);
}

}  // namespace palmgrove
