#pragma once
// A player as the farm builds it, on flat ground, for the player's component tests: the capsule,
// the camera child, the footstep source, the vitals and the controller, with the PC key table.

#include <cmath>
#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "game/missions/mission_manager.h"
#include "game/player/first_person_controller.h"
#include "game/player/player_stats.h"

namespace player_testing {

struct RigOptions {
  bool withStats = true;
  bool withCamera = true;
  // Runs on the controller before it awakes, as the editor's fields would.
  std::function<void(palmgrove::FirstPersonController&)> tune;
};

struct PlayerRig {
  engine::GameObject* player = nullptr;
  engine::GameObject* camera = nullptr;
  engine::Camera* cameraComponent = nullptr;
  engine::CharacterController* capsule = nullptr;
  engine::AudioSource* footsteps = nullptr;
  palmgrove::PlayerStats* stats = nullptr;
  palmgrove::FirstPersonController* controller = nullptr;

  engine::Vector3 position() const { return player->transform().position(); }
};

// Builds the ground and the player; the player stands on the ground after one frame.
PlayerRig BuildPlayerRig(const RigOptions& options = {});

// A mission manager with one mission of each kind the player reports: "jalan" (metres walked),
// "makan" and "minum" (meals and drinks), with targets out of reach.
palmgrove::MissionManager* BuildPlayerMissions();

// Input the way the window delivers it: queued now, applied at the start of the next frame.
inline engine::InputSystem& Input() { return engine::Runtime::Current().System<engine::InputSystem>(); }
inline void Press(engine::KeyCode key) { Input().QueueKey(key, true); }
inline void Release(engine::KeyCode key) { Input().QueueKey(key, false); }

// Horizontal distance between two points.
inline float Flat(const engine::Vector3& a, const engine::Vector3& b) {
  const engine::Vector3 d = b - a;
  return std::sqrt(d.x * d.x + d.z * d.z);
}

}  // namespace player_testing
