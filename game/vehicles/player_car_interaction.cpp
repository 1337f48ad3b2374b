/*
 * Moves the player between walking and riding by reparenting their object to a vehicle and back.
 * EnterCar stores the vehicle and the old parent, places the player on the seat, then switches
 * movement off and deactivates the object. ExitCar depends on that stored state and undoes it in
 * turn, probing with physics spheres for a place to stand before movement comes back. Both share
 * one name-based filter that picks which components to toggle.
 */
#include "game/vehicles/player_car_interaction.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "game/vehicles/car_entry_system.h"

namespace palmgrove {

namespace {
constexpr float kExitRadius = 0.6f;
constexpr float kExitDistance = 1.5f;
constexpr float kFallbackExitDistance = 1.5f;  // ahead of the player when the vehicle has no children
constexpr float kLift = 0.1f;

// The class name without its namespace, as the editor would show it.
std::string ShortTypeName(const Component& component) {
  const char* mangled = typeid(component).name();
  int status = 0;
  // The demangled text is a malloc buffer, so it is released with free rather than delete. If
  // demangling fails, the mangled name is used instead.
  const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                         std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}

// A case-sensitive substring test, so renaming a component class can change whether riding
// switches it off.
bool MovesThePlayer(const Component& component) {
  const std::string name = ShortTypeName(component);
  return name.find("Player") != std::string::npos || name.find("Controller") != std::string::npos ||
         name.find("Movement") != std::string::npos;
}
}  // namespace

void PlayerCarInteraction::Start() { charController = GetComponent<CharacterController>(); }

bool PlayerCarInteraction::IsFreeSpot(const Vector3& point, float radius) {
  return !Physics::CheckSphere(point, radius, LayerMask::All(), QueryTriggerInteraction::Ignore);
}

Vector3 PlayerCarInteraction::FindSafeExitPosition(const Vector3& base, float radius, float distance) {
  const Vector3 up = Vector3::up() * kLift;
  if (IsFreeSpot(base, radius)) return base + up;
  const Vector3 sides[] = {Vector3::right(), Vector3::left(), Vector3::forward(), Vector3::back(), Vector3::up()};
  for (const Vector3& side : sides) {
    const Vector3 spot = base + side * distance;
    if (IsFreeSpot(spot, radius)) return spot + up;
  }
  // Reached when the base and its five neighbours are blocked: climbs in half-metre steps. Blocked
  // at 0.5 but free at 1.0, it returns 1.1 m above the base, lift included.
  for (const float h : {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}) {
    const Vector3 spot = base + Vector3::up() * h;
    if (IsFreeSpot(spot, radius)) return spot + up;
  }
  return base + Vector3::up();
}

void PlayerCarInteraction::EnterCar(CarEntrySystem* car, Transform* sitPosition) {
  if (!car) return;
  if (!charController) charController = GetComponent<CharacterController>();
  currentCar = car;
  isInCar = true;
  Transform& self = transform();
  // Must be read before SetParent replaces it, since ExitCar hands the player back to this parent.
  originalParent = self.parent();

  self.SetParent(&car->transform(), true);
  const Transform& seat = sitPosition ? *sitPosition : car->transform();
  self.SetPositionAndRotation(seat.position(), seat.rotation());

  SetMovementComponentsEnabled(false);
  if (CharacterController* cc = charController.get()) cc->SetEnabled(false);
  gameObject().SetActive(false);
}

void PlayerCarInteraction::ExitCar() {
  CarEntrySystem* car = currentCar.get();
  if (!car) return;
  isInCar = false;
  gameObject().SetActive(true);
  Transform& self = transform();
  self.SetParent(originalParent.get(), true);

  const Transform& vehicle = car->transform();
  // The vehicle's first child marks where to get out, so the order of its children matters.
  const Vector3 base = vehicle.childCount() > 0 ? vehicle.GetChild(0)->position()
                                                : self.position() + vehicle.forward() * kFallbackExitDistance;
  // Placed while the character controller is still off; it is enabled only once the player stands
  // at the new spot.
  self.SetPosition(FindSafeExitPosition(base, kExitRadius, kExitDistance));

  if (CharacterController* cc = charController.get()) cc->SetEnabled(true);
  SetMovementComponentsEnabled(true);
  // With no current car, a repeated ExitCar returns early.
  currentCar.reset();
}

void PlayerCarInteraction::SetMovementComponentsEnabled(bool enabled) {
  for (const auto& component : gameObject().components()) {
    auto* behaviour = dynamic_cast<Behaviour*>(component.get());
    // This class has "Player" in its own name, so it must be left out explicitly or it would
    // disable itself.
    if (!behaviour || behaviour == this || !MovesThePlayer(*behaviour)) continue;
    behaviour->SetEnabled(enabled);
  }
}

}  // namespace palmgrove
