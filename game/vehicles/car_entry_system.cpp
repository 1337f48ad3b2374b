/*
 * Moves the player into and out of a vehicle and hands control over with them. The F key, the
 * on-screen button and scene calls all board through EnterCar(GameObject*), which holds the
 * boarding rules, and leave through ExitCar. Both switch the vehicle's controllers, then move the
 * player through PlayerCarInteraction if the player has one, or directly if not. The
 * isPlayerInside flags of the vehicles together ensure that nobody boards while one is occupied,
 * and a shared static claim gives one key press to one vehicle. RefreshButton follows that state
 * each frame.
 */
#include "game/vehicles/car_entry_system.h"

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/physics/character_controller.h"
#include "game/core/notification_ui.h"
#include "game/player/first_person_controller.h"
#include "game/player/player_stats.h"
#include "game/vehicles/pickup_truck_controller.h"
#include "game/vehicles/player_car_interaction.h"
#include "game/vehicles/torvane_car_controller.h"

namespace palmgrove {

namespace {
constexpr Vector3 kDefaultExitPosition{0, 0, -2};
constexpr Vector3 kDefaultSitPosition{0, 1, 0};
constexpr float kExitRadius = 0.6f;
constexpr float kExitStep = 1;      // m beside or ahead of a blocked exit point
constexpr float kExitAhead = 1.5f;  // m ahead of the vehicle without an exit marker
constexpr float kFreeLift = 0.1f;   // a free side spot is raised this much
constexpr float kBlockedLift = 1;   // with every side blocked the player is put down this high

Transform* MakeMarker(Transform& vehicle, const char* name, const Vector3& localPosition) {
  GameObject* marker = CreateGameObject(name);
  // The marker becomes a child before its local position is set, so the offset counts from the
  // vehicle and moves with it. The default exit (0, 0, -2) thus stays 2 m behind.
  marker->transform().SetParent(&vehicle, false);
  marker->transform().SetLocalPosition(localPosition);
  return &marker->transform();
}
}  // namespace

void CarEntrySystem::Start() {
  carController = GetComponent<PickupTruckController>();
  torvaneCarController = GetComponent<Torvane::TorvaneCarController>();
  if (!playerExitPosition) playerExitPosition = MakeMarker(transform(), "ExitPosition", kDefaultExitPosition);
  if (!playerSitPosition) playerSitPosition = MakeMarker(transform(), "SitPosition", kDefaultSitPosition);
  RefreshButton();
}

void CarEntrySystem::Update() {
  // The leave test runs only for a player already inside at the start of the frame, so the press
  // that boards does not also leave.
  const bool pressed = Input::GetKeyDown(KeyCode::F);
  if (!isPlayerInside) {
    FindPlayer();
    GameObject* player = currentPlayer.get();
    // ClaimKeyPress stands last because it uses up the press: a vehicle out of reach must not take
    // it from one the player is standing beside.
    if (pressed && player && !AnyVehicleOccupied() && InRange(*player) && ClaimKeyPress()) EnterCar(player);
  } else if (pressed && ClaimKeyPress()) {
    ExitCar();
  }
  RefreshButton();
}

bool CarEntrySystem::AnyVehicleOccupied() {
  for (const CarEntrySystem* vehicle : FindObjectsOfType<CarEntrySystem>(true)) {
    if (vehicle->isPlayerInside) return true;
  }
  return false;
}

// The first vehicle to act on this frame's press of F takes it; the others leave it alone.
bool CarEntrySystem::ClaimKeyPress() {
  // Without the claim, a player leaving one vehicle on frame 120 could be boarded by a second one
  // updated later in that frame, since none is occupied any more. The runtime's serial is compared
  // too, so the same frame number in another runtime does not count as claimed.
  const std::uint64_t runtime = Runtime::Current().serial();
  const std::uint64_t frame = Time::frameCount();
  if (claimedRuntime_ == runtime && claimedFrame_ == frame) return false;
  claimedRuntime_ = runtime;
  claimedFrame_ = frame;
  return true;
}

void CarEntrySystem::FindPlayer() {
  if (!currentPlayer) currentPlayer = GameObject::FindWithTag("Player");
}

bool CarEntrySystem::InRange(const GameObject& player) const {
  // Measured between the two origins, not from a door, and a player at exactly enterExitDistance
  // is out of range.
  return Vector3::Distance(transform().position(), player.transform().position()) < enterExitDistance;
}

// --- Getting in -----------------------------------------------------------------------------

void CarEntrySystem::EnterCar() {
  FindPlayer();
  // A player that was not found arrives as null and is turned away by the overload.
  EnterCar(currentPlayer.get());
}

void CarEntrySystem::EnterCar(GameObject* player) {
  // Every way in (key, button, scene call) needs the player beside this vehicle and in no other.
  if (!player || isPlayerInside || AnyVehicleOccupied() || !InRange(*player)) return;
  // Tested after the silent refusals, so the message reaches only a player who could otherwise
  // board. Nothing has changed yet at this point, and a player without PlayerStats is not held
  // back.
  if (const auto* stats = player->GetComponent<PlayerStats>(); stats && stats->IsKelaparan()) {
    if (NotificationUI* toast = NotificationUI::Instance()) {
      toast->ShowNotification("Kamu kelaparan. Makan/minum dulu sebelum naik mobil.");
    }
    return;
  }

  currentPlayer = player;
  isPlayerInside = true;

  // A vehicle carrying both controller kinds is handled as a truck. One with neither still seats
  // the player.
  if (PickupTruckController* truck = carController.get()) {
    truck->EnableCarCamera();
    SetCarControlActive(true);
    truck->PlayEngineSound();
  } else if (torvaneCarController) {
    SetCarControlActive(true);
  }

  playerInteraction = player->GetComponent<PlayerCarInteraction>();
  if (PlayerCarInteraction* rider = playerInteraction.get()) {
    rider->EnterCar(this, playerSitPosition.get());
  } else {
    // The character controller goes off before the body is moved, so it cannot resist or collide
    // on the way to the seat. PutPlayerDown turns it on again.
    if (auto* cc = player->GetComponent<CharacterController>()) cc->SetEnabled(false);
    Transform& body = player->transform();
    body.SetParent(&transform(), true);
    const Transform& seat = playerSitPosition ? *playerSitPosition : transform();
    body.SetPositionAndRotation(seat.position(), seat.rotation());
  }

  Log::Info("Player naik ke mobil!");
  OnEnterCar.Invoke();
  RefreshButton();
}

// --- Getting out ----------------------------------------------------------------------------

void CarEntrySystem::ExitCar() {
  // A second call does nothing, so OnExitCar fires once per ride.
  if (!isPlayerInside) return;
  isPlayerInside = false;

  if (PickupTruckController* truck = carController.get()) {
    // Speed and engine sound are ended while the truck's controller is still enabled, and only
    // then is it switched off.
    truck->ResetVelocity();
    truck->StopEngineSound();
    SetCarControlActive(false);
    truck->DisableCarCamera();
  } else if (Torvane::TorvaneCarController* car = torvaneCarController.get()) {
    // Its brakes, left on, hold the parked car while the controller is off.
    car->StopVehicle();
    SetCarControlActive(false);
  }

  if (GameObject* player = currentPlayer.get()) {
    // This is the component remembered at boarding, so the player normally leaves by the same
    // route they came in. If it is gone by now, PutPlayerDown takes over.
    if (PlayerCarInteraction* rider = playerInteraction.get()) {
      rider->ExitCar();
    } else {
      PutPlayerDown(*player);
    }
    // Only the heading survives the ride: the player stands upright again.
    Transform& body = player->transform();
    body.SetRotation(Quaternion::Euler(0, body.eulerAngles().y, 0));
    if (auto* walker = player->GetComponent<FirstPersonController>()) walker->ResetViewAfterVehicleExit();
  }

  Log::Info("Player keluar dari mobil!");
  OnExitCar.Invoke();
  RefreshButton();
}

void CarEntrySystem::PutPlayerDown(GameObject& player) {
  Transform& body = player.transform();
  // The player is detached first, keeping their world position, so the vehicle no longer carries
  // them.
  body.SetParent(nullptr, true);
  const Transform& vehicle = transform();
  const Vector3 exit =
      playerExitPosition ? playerExitPosition->position() : vehicle.position() + vehicle.forward() * kExitAhead;
  Vector3 spot = exit;
  if (!PlayerCarInteraction::IsFreeSpot(exit, kExitRadius)) {
    spot = exit + Vector3::up() * kBlockedLift;
    // The sides are tried in this order: right, left, ahead, behind. With the exit at (10, 0, 5),
    // right along +x and forward along +z, a free right side puts the player at (11, 0.1, 5). If
    // that is blocked, the left is tested at (9, 0, 5). With all four blocked, the player ends at
    // (10, 1, 5).
    const Vector3 sides[] = {vehicle.right(), -vehicle.right(), vehicle.forward(), -vehicle.forward()};
    for (const Vector3& side : sides) {
      const Vector3 candidate = exit + side * kExitStep;
      if (PlayerCarInteraction::IsFreeSpot(candidate, kExitRadius)) {
        spot = candidate + Vector3::up() * kFreeLift;
        break;
      }
    }
  }
  body.SetPosition(spot);
  // Enabled only after the move, so the controller wakes at the final spot.
  if (auto* cc = player.GetComponent<CharacterController>()) cc->SetEnabled(true);
}

void CarEntrySystem::EnterExitCarButtonClicked() {
  if (isPlayerInside) {
    ExitCar();
  } else {
    EnterCar();
  }
}

void CarEntrySystem::SetCarControlActive(bool active) {
  // Goes through the components on the object rather than the two cached references, so duplicates
  // of either kind are switched together.
  for (PickupTruckController* truck : gameObject().GetComponents<PickupTruckController>()) truck->SetEnabled(active);
  for (Torvane::TorvaneCarController* car : gameObject().GetComponents<Torvane::TorvaneCarController>()) {
    car->SetEnabled(active);
  }
}

// --- The on-screen button -------------------------------------------------------------------

void CarEntrySystem::RefreshButton() {
  GameObject* buttonObject = enterExitCarButtonObject.get();
  if (!buttonObject) return;
  if (FirstPersonController::CurrentControllerMode() == FirstPersonController::ControllerMode::PC) {
    if (buttonObject->activeSelf()) buttonObject->SetActive(false);
    return;
  }
  FindPlayer();
  const GameObject* player = currentPlayer.get();
  // The same conditions as boarding, apart from hunger: a hungry player still sees the button and
  // gets the message on pressing it.
  const bool wanted = isPlayerInside || (player && !AnyVehicleOccupied() && InRange(*player));
  if (buttonObject->activeSelf() != wanted) buttonObject->SetActive(wanted);
  if (!wanted) return;

  if (!enterExitCarButton) enterExitCarButton = buttonObject->GetComponent<Button>();
  Button* button = enterExitCarButton.get();
  // Binding happens once per button. Run every frame, it would keep clearing and rebuilding the
  // listeners; RemoveAllListeners also drops those that others have added.
  if (!button || lastBoundButton == button) return;
  button->onClick.RemoveAllListeners();
  // The listener holds a Ref and looks it up on each click, so a button that outlives the vehicle
  // does nothing.
  button->onClick.AddListener([self = Ref<CarEntrySystem>(this)] {
    if (CarEntrySystem* system = self.get()) system->EnterExitCarButtonClicked();
  });
  lastBoundButton = button;
}

}  // namespace palmgrove
