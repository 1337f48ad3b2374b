/*
 * Builds the scene shared by the player's component tests and hands back raw pointers to its
 * parts. BuildPlayerRig installs the key table, then creates the ground, the player and the
 * optional parts inside one BuildScope; BuildPlayerMissions adds a mission manager separately, for
 * tests that count reports. Callers may still adjust fields on the returned components before
 * stepping the first frame.
 */
#include "game/player/player_rig.h"

#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "game/content/controls.h"
#include "game/content/sounds.h"

namespace player_testing {

using namespace engine;
using palmgrove::FirstPersonController;
using palmgrove::PlayerStats;

// Parts switched off in the options stay null in the returned rig, so tests must not use them.
PlayerRig BuildPlayerRig(const RigOptions& options) {
  palmgrove::InstallPcKeyTable();
  PlayerRig rig;
  BuildScope build;
  CreateGameObject("Ground")->AddComponent<GroundCollider>();

  rig.player = CreateGameObject("Player");
  rig.player->SetTag("Player");
  rig.player->layer = 2;
  rig.player->transform().SetPosition({0, 1.1f, 0});
  rig.capsule = rig.player->AddComponent<CharacterController>([](CharacterController& cc) {
    cc.height = 2;
    cc.radius = 0.4f;
  });
  rig.footsteps = rig.player->AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
  if (options.withCamera) {
    rig.camera = CreateGameObject("Main Camera");
    rig.camera->transform().SetParent(&rig.player->transform(), false);
    rig.camera->transform().SetLocalPosition({0, 0.7f, 0});
    rig.camera->SetTag("MainCamera");
    rig.cameraComponent = rig.camera->AddComponent<Camera>();
  }
  if (options.withStats) rig.stats = rig.player->AddComponent<PlayerStats>();
  // Added after the camera because the lambda stores the camera's transform. tune runs last and
  // can override the values set before it.
  rig.controller = rig.player->AddComponent<FirstPersonController>([&](FirstPersonController& c) {
    if (rig.camera) c.playerCamera = &rig.camera->transform();
    c.footstepClip = palmgrove::Sounds::Get("footstep");
    if (options.tune) options.tune(c);
  });
  return rig;
}

palmgrove::MissionManager* BuildPlayerMissions() {
  using palmgrove::MissionType;
  auto mission = [](const char* id, MissionType type) {
    auto m = std::make_shared<palmgrove::MissionData>();
    m->missionId = id;
    m->tipeMisi = type;
    // High enough that a test can count progress without completing the mission.
    m->targetProgress = 100000;
    return m;
  };
  return CreateGameObject("MissionManager")
      ->AddComponent<palmgrove::MissionManager>([&](palmgrove::MissionManager& mm) {
        mm.daftarMisi = {mission("jalan", MissionType::JalanKaki), mission("makan", MissionType::MakanMakanan),
                         mission("minum", MissionType::MinumAir)};
      });
}

}  // namespace player_testing
