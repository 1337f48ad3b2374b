#pragma once
// The player's side of riding a vehicle: seated, the player becomes a child of the vehicle,
// their movement components are switched off and their object is deactivated (so it travels
// along, stops receiving frame calls and its camera stops drawing). Getting out puts them down
// at the nearest free spot beside the vehicle and switches everything back on.

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/character_controller.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class CarEntrySystem;

class PlayerCarInteraction : public Behaviour {
 public:
  void Start() override;

  // Seats the player in `car` at `sitPosition` (the vehicle's own place when empty).
  void EnterCar(CarEntrySystem* car, Transform* sitPosition);
  // Puts the player down beside the vehicle; nothing without one.
  void ExitCar();
  bool IsInCar() const { return isInCar; }
  CarEntrySystem* CurrentCar() const { return currentCar.get(); }

  // A spot where a sphere of `radius` touches no solid collider (triggers do not count).
  static bool IsFreeSpot(const Vector3& point, float radius);
  // The first free spot near `base`: the base, then `distance` along +x, -x, +z, -z, +y, then
  // 0.5 to 3 m straight up; each raised by 0.1 m. Without any, 1 m above the base.
  static Vector3 FindSafeExitPosition(const Vector3& base, float radius, float distance);

 private:
  // Every other component of the player whose type name says it moves or controls the player.
  void SetMovementComponentsEnabled(bool enabled);

  Ref<CarEntrySystem> currentCar;
  Ref<Transform> originalParent;
  Ref<CharacterController> charController;
  bool isInCar = false;
};

}  // namespace palmgrove
