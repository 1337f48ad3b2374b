#pragma once
// A wheel-physics car for the vehicle tests, laid out as the farm's: a 1200 kg box body on four
// wheels, the wheel meshes, a steering wheel, the gear and speed labels on screen and on the
// dashboard, the throttle gauge, one lamp per light group, the engine, tyre, brake and bell
// sources and, when asked, an entry system. It stands on the ground facing +z.

#include <array>
#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/renderers.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/torvane_car_controller.h"
#include "game/vehicles/torvane_light_controller.h"
#include "game/vehicles/torvane_sound_controller.h"
#include "game/vehicles/torvane_wheel_friction_controller.h"

namespace torvane_testing {

struct CarOptions {
  engine::Vector3 position{0, 0.02f, 0};
  bool withCompanions = true;
  bool withBody = true;
  bool withEntry = false;
  bool controllerEnabled = true;
  // Run on the controller before it awakes, as the editor's fields would.
  std::function<void(palmgrove::Torvane::TorvaneCarController&)> tune = nullptr;
};

struct CarRig {
  engine::GameObject* car = nullptr;
  palmgrove::Torvane::TorvaneCarController* controller = nullptr;
  engine::Rigidbody* body = nullptr;
  std::array<engine::WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right
  std::array<engine::Transform*, 4> meshes{};
  engine::Transform* steeringWheel = nullptr;
  palmgrove::Torvane::TorvaneLightController* lights = nullptr;
  palmgrove::Torvane::TorvaneSoundController* sound = nullptr;
  palmgrove::Torvane::TorvaneWheelFrictionController* friction = nullptr;
  palmgrove::CarEntrySystem* entry = nullptr;
  engine::Text* gearLabel = nullptr;
  engine::TextMesh* dashboardGear = nullptr;
  engine::Text* speedLabel = nullptr;
  engine::TextMesh* dashboardSpeed = nullptr;
  engine::Slider* gauge = nullptr;
  engine::AudioSource* engineAudio = nullptr;
  engine::AudioSource* tyreAudio = nullptr;
  engine::AudioSource* brakeAudio = nullptr;
  engine::AudioSource* bellAudio = nullptr;
  engine::AudioSource* moveAudio = nullptr;
  // One lamp per group.
  engine::GameObject* lowBeam = nullptr;
  engine::GameObject* highBeam = nullptr;
  engine::GameObject* lowSpot = nullptr;
  engine::GameObject* highSpot = nullptr;
  engine::GameObject* rear = nullptr;
  engine::GameObject* brake = nullptr;
  engine::GameObject* reverse = nullptr;
  engine::GameObject* handbrake = nullptr;
  engine::GameObject* leftTurn = nullptr;
  engine::GameObject* rightTurn = nullptr;
  engine::GameObject* misc = nullptr;

  float Speed() const { return controller->CurrentSpeed(); }
  float Heading() const;  // degrees, -180..180
  float Torque(int wheel) const { return wheels[static_cast<std::size_t>(wheel)]->motorTorque; }
  float BrakeTorque(int wheel) const { return wheels[static_cast<std::size_t>(wheel)]->brakeTorque; }
};

void BuildGround();
// Built inside its own build scope: it awakes when this returns.
CarRig BuildCar(const CarOptions& options = {});

}  // namespace torvane_testing
