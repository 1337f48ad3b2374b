#pragma once
// A popup for the wheel-physics car: when that car, driven by the player, touches the factory
// (an object tagged "scene_pabrik") fast enough, the popup object shows and the scene's wired
// events run. A vehicle without the wheel-physics controller never shows it; the scene's buttons
// call ShowPopup, HidePopup and ResetTriggerState.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/events/event.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class CarEntrySystem;
namespace Torvane {
class TorvaneCarController;
}

class CarFactoryCollisionPopup : public Behaviour {
 public:
  std::string targetTag = "scene_pabrik";
  bool requirePlayerInside = true;
  float minimumImpactSpeed = 0.5f;  // m/s of the vehicle's rigid body
  bool triggerOnlyOnceUntilReset = false;
  Ref<GameObject> popupUI;
  bool setPopupActiveOnHit = true;
  WiredEvent<> onFactoryCollision;
  WiredEvent<> onPopupShown;
  Ref<Torvane::TorvaneCarController> torvaneCarController;  // taken from the same object when empty
  Ref<CarEntrySystem> carEntrySystem;                       // taken from the same object when empty

  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionExit(const Collision& collision) override;
  void OnTriggerExit(Collider& other) override;

  // For the scene's buttons and events.
  void ShowPopup();
  void HidePopup();
  void ResetTriggerState() { hasTriggered = false; }

  bool HasTriggered() const { return hasTriggered; }

 private:
  void OnHit(const GameObject* other);
  void OnLeave(const GameObject* other);
  bool IsBeingDriven() const;

  bool hasTriggered = false;
};

}  // namespace palmgrove
