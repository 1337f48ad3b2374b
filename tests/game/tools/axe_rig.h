#pragma once
// The farm with the axe in the player's hand: swings by the left mouse button, the hand-placed
// rocks and wild trees, and what the axe and the obstacles played.

#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/rigidbody.h"
#include "game/content/health_bar_setup.h"
#include "game/obstacles/destructible_axe.h"
#include "game/obstacles/destructible_tree.h"
#include "game/obstacles/health_bar_sprite.h"
#include "game/tools/axe_hitbox.h"
#include "game/tools/axe_tool.h"
#include "game/tools/farm_rig.h"

namespace farm_testing {

class AxeTest : public FarmTest {
 protected:
  void SetUp() override {
    StartFarm(0.1f);  // the field's palms ripen within a minute
    axe = Modes().axeObject->GetComponent<AxeTool>();
    blade = Modes().axeObject->GetComponentInChildren<AxeHitbox>(true);
  }

  static GameObject& Obstacle(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return *go;
  }
  static DestructibleAxe& Rock(const std::string& name) { return *Obstacle(name).GetComponent<DestructibleAxe>(); }
  static DestructibleTree& Tree(const std::string& name) { return *Obstacle(name).GetComponent<DestructibleTree>(); }
  static HealthBarSprite* Bar(const std::string& name) { return GetHealthBar(Obstacle(name)); }

  int Swings() const { return axe->GetComponent<Animator>()->TriggerCount("Swing"); }

  // One click, then the rest of the swing: its window opens at 0.09 s and closes at 0.2 s.
  void Swing() {
    Click();
    RunFor(0.3);
  }
  void SwingTimes(int count) {
    for (int i = 0; i < count; ++i) {
      Swing();
      RunFor(0.25);  // the cooldown of 0.5 s has passed
    }
  }

  // Standing `distance` m from the obstacle's base, facing it from `fromYaw` (0: from the
  // south, looking north), the view pitched `pitchDown` degrees.
  void FaceObstacle(const std::string& name, float distance, float fromYaw = 0, float pitchDown = 0) {
    const Vector3 at = Obstacle(name).transform().position();
    const float rad = fromYaw * Mathf::Deg2Rad;
    PlacePlayer(at.x - std::sin(rad) * distance, at.z - std::cos(rad) * distance, fromYaw);
    if (pitchDown != Player().Pitch()) LookDown(pitchDown - Player().Pitch());
  }

  // The sounds `clip` started, by the pooled sources or by the object `source`.
  std::vector<PlayedSound> Played(const std::string& clip, const std::string& source = {}) {
    std::vector<PlayedSound> found;
    for (const PlayedSound& sound : rt().System<AudioSystem>().history()) {
      if (sound.clip == clip && (source.empty() || sound.sourceObject == source)) found.push_back(sound);
    }
    return found;
  }

  // Brings game time to a whole quarter second, so that quarter-second frames add up exactly.
  void AlignClockToQuarterSeconds() {
    const double now = rt().time().time;
    const double next = std::ceil(now * 4.0 + 1e-9) / 4.0;
    Step(next - now);
  }

  // A wild tree of two colliders, one on its root and one on a branch, in the open at `at`.
  static GameObject& TwoColliderTree(const Vector3& at) {
    BuildScope build;
    GameObject* root = CreateGameObject("PohonUji");
    root->transform().SetPosition(at);
    root->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetIsKinematic(true); });
    root->AddComponent<BoxCollider>([](BoxCollider& c) {
      c.size = {0.4f, 3, 0.4f};
      c.center = {0, 1.5f, 0};
    });
    GameObject* branch = CreateGameObject("CabangUji");
    branch->transform().SetParent(&root->transform(), false);
    branch->transform().SetLocalPosition({0, 1.6f, -0.35f});
    branch->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {0.8f, 0.3f, 0.3f}; });
    root->AddComponent<DestructibleTree>();
    return *root;
  }

  // A thing tagged `tag` with a collider, under a parent tagged `parentTag` (none when empty).
  static GameObject& TaggedThing(const Vector3& at, const std::string& tag, const std::string& parentTag = {}) {
    BuildScope build;
    GameObject* thing = CreateGameObject("Benda");
    thing->SetTag(tag);
    thing->AddComponent<BoxCollider>([](BoxCollider& c) {
      c.size = {0.6f, 0.6f, 0.6f};
      c.center = {0, 1.5f, 0};
    });
    if (!parentTag.empty()) {
      GameObject* parent = CreateGameObject("Induk");
      parent->SetTag(parentTag);
      parent->transform().SetPosition(at);
      thing->transform().SetParent(&parent->transform(), false);
    } else {
      thing->transform().SetPosition(at);
    }
    return *thing;
  }

  // The open ground south-east of the farm; test things stand 1.6 m ahead of the player.
  static constexpr Vector3 kOpen{20, 0, -20};
  static constexpr Vector3 kAhead{20, 0, -18.4f};

  AxeTool* axe = nullptr;
  AxeHitbox* blade = nullptr;
};

}  // namespace farm_testing
