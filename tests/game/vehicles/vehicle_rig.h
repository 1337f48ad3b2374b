#pragma once
// A pickup truck for the vehicle tests, laid out as the farm's: the body with its rigid body and
// box collider, the exit marker as its first child, the seat, the bed's trigger with its dummy
// bunches (the collector and the loader share them), the driving camera and the engine sound.
// Loose bunches are tagged spheres with a body, as a thrown bunch arrives.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/pickup_truck_controller.h"
#include "game/vehicles/truck_bed_collector.h"
#include "game/vehicles/truck_bed_fruit_loader.h"

namespace vehicle_testing {

struct TruckOptions {
  engine::Vector3 position{0, 0.02f, 0};
  int slots = 15;
  bool withBed = true;
  bool withController = true;
  bool withEntry = true;
  bool withCamera = true;
  bool withMarkers = true;
  // Run on the components before they awake, as the editor's fields would.
  std::function<void(palmgrove::TruckBedCollector&)> tuneCollector = nullptr;
  std::function<void(palmgrove::TruckBedFruitLoader&)> tuneLoader = nullptr;
  std::function<void(palmgrove::PickupTruckController&)> tuneController = nullptr;
};

struct TruckRig {
  engine::GameObject* truck = nullptr;
  engine::GameObject* bed = nullptr;
  std::vector<engine::GameObject*> slots;
  palmgrove::TruckBedCollector* collector = nullptr;
  palmgrove::TruckBedFruitLoader* loader = nullptr;
  palmgrove::PickupTruckController* controller = nullptr;
  palmgrove::CarEntrySystem* entry = nullptr;
  engine::Camera* camera = nullptr;
  engine::AudioSource* engine = nullptr;
  engine::Transform* exitMarker = nullptr;

  engine::Vector3 BedPoint(float up = 0) const;
  int SlotsShown() const;
};

void BuildGround();
// Built inside its own build scope: it awakes when this returns.
TruckRig BuildTruck(const TruckOptions& options = {});
// A loose bunch: a tagged sphere with a body.
engine::GameObject* MakeBunch(const engine::Vector3& position, const std::string& tag = "buah");

inline engine::InputSystem& Input() { return engine::Runtime::Current().System<engine::InputSystem>(); }
inline void Press(engine::KeyCode key) { Input().QueueKey(key, true); }
inline void Release(engine::KeyCode key) { Input().QueueKey(key, false); }
inline void PressButton(const std::string& name, bool down) {
  engine::InputEvent e;
  e.type = down ? engine::InputEvent::Type::ButtonDown : engine::InputEvent::Type::ButtonUp;
  e.name = name;
  Input().Queue(e);
}
inline void SetAxis(const std::string& name, float value) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::Axis;
  e.name = name;
  e.x = value;
  Input().Queue(e);
}

}  // namespace vehicle_testing
