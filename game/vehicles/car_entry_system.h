#pragma once
// Getting in and out of a vehicle: the player walks up and presses F (or, in Mobile control,
// taps the enter/exit button) to get in and the same to get out. The system sits on the vehicle
// beside its controller, decides when the player may enter (within range, not starving),
// switches the controller, the driving camera and the engine sound on and off, and hands the
// player's body to the PlayerCarInteraction on the player, which seats them and later puts them
// down at a free spot beside the vehicle.
//
// One press of F serves one vehicle, and a player already inside a vehicle boards no other.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/events/event.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PickupTruckController;
class PlayerCarInteraction;
namespace Torvane {
class TorvaneCarController;
}

class CarEntrySystem : public Behaviour {
 public:
  float enterExitDistance = 3;               // m; the player must be closer than this to enter
  Ref<Transform> playerExitPosition;         // made as a child "ExitPosition" when empty
  Ref<Transform> playerSitPosition;          // made as a child "SitPosition" when empty
  Ref<GameObject> enterExitCarButtonObject;  // the on-screen enter/exit button
  Ref<Button> enterExitCarButton;            // taken from that object when empty
  WiredEvent<> OnEnterCar;
  WiredEvent<> OnExitCar;

  void Start() override;
  void Update() override;

  // For the scene's buttons: enter with the remembered player (within range), leave.
  void EnterCar();
  void EnterCarUI() { EnterCar(); }
  void ExitCar();
  void ExitCarUI() { ExitCar(); }
  void EnterExitCarButtonClicked();
  // Enables or disables every controller of the vehicle.
  void SetCarControlActive(bool active);

  // The full entry with a player object.
  void EnterCar(GameObject* player);

  bool IsPlayerInside() const { return isPlayerInside; }
  GameObject* GetPlayer() const { return currentPlayer.get(); }

  // Whether the player sits in any vehicle of the scene.
  static bool AnyVehicleOccupied();

 private:
  void FindPlayer();
  bool InRange(const GameObject& player) const;
  static bool ClaimKeyPress();
  void RefreshButton();
  void PutPlayerDown(GameObject& player);

  Ref<PickupTruckController> carController;
  Ref<Torvane::TorvaneCarController> torvaneCarController;
  Ref<GameObject> currentPlayer;
  bool isPlayerInside = false;
  Ref<PlayerCarInteraction> playerInteraction;
  Ref<Button> lastBoundButton;

  // The press of F that some vehicle has acted on: the runtime and its frame.
  static inline std::uint64_t claimedRuntime_ = 0;
  static inline std::uint64_t claimedFrame_ = 0;
};

}  // namespace palmgrove
