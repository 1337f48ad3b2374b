/*
 * Drives a CharacterController over flat ground, walls, steps, slopes and triggers, and compares
 * where it ends with figures worked out from the geometry. SetUp lays the ground; Player puts a
 * controller and a Walker on one object and keeps the controller in cc. In each frame the Walker's
 * Update turns its speed into one Move call, and the tests then read cc and Feet. Both need cc, so
 * Player has to run first, or the test has to set cc itself.
 */
#include "engine/physics/character_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

// Walks like a first-person player: a horizontal speed, gravity kept in a vertical speed that
// resets while grounded, one Move per frame.
class Walker : public Behaviour {
 public:
  Vector3 walk{};  // metres per second
  float verticalSpeed = 0;
  std::uint32_t lastFlags = 0;
  void Update() override {
    auto* cc = GetComponent<CharacterController>();
    // A small downward speed remains while grounded, so each Move still presses against the ground
    // and finds it. Without the reset gravity would add up while standing, and walking off an edge
    // would start at a great falling speed.
    if (cc->isGrounded() && verticalSpeed < 0) verticalSpeed = -2.0f;
    verticalSpeed += Physics::gravity().y * Time::deltaTime();
    lastFlags = cc->Move((walk + Vector3(0, verticalSpeed, 0)) * Time::deltaTime());
  }
};

class CharacterControllerTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    GameObject* ground = CreateGameObject("Ground");
    ground->AddComponent<GroundCollider>();
  }
  // A 2 m player standing at `at` (feet at at.y).
  Walker* Player(const Vector3& at, const Vector3& walk = Vector3::zero()) {
    GameObject* go = CreateGameObject("Player");
    // The object's position is the middle of the 2 m capsule: 1.0 puts its feet at `at`, and 0.08
    // more starts it just clear of the ground.
    go->transform().SetPosition(at + Vector3(0, 1.0f + 0.08f, 0));
    // The controller comes before the Walker, whose Update uses it without a null check. A second
    // call makes cc point to the newer player.
    cc = go->AddComponent<CharacterController>();
    return go->AddComponent<Walker>([&](Walker& w) { w.walk = walk; });
  }
  GameObject* Block(const Vector3& center, const Vector3& size, const Quaternion& rotation = Quaternion::identity()) {
    GameObject* go = CreateGameObject("Block");
    go->transform().SetPositionAndRotation(center, rotation);
    go->AddComponent<BoxCollider>([&](BoxCollider& b) { b.size = size; });
    return go;
  }
  // Holds for a 2 m capsule only, since half the height is written as 1.
  float Feet() const { return cc->transform().position().y - 1.0f; }
  CharacterController* cc = nullptr;
};

TEST_F(CharacterControllerTest, WalkingFiveMetresASecondForFiveSecondsCoversTwentyFiveMetres) {
  Walker* w = Player({0, 0, 0}, {5, 0, 0});
  RunFor(5.0);
  const Vector3 p = cc->transform().position();
  EXPECT_NEAR(p.x, 25.0f, 0.1f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  EXPECT_NEAR(Feet(), cc->skinWidth, 0.01f);  // it keeps its skin off the ground
  EXPECT_TRUE(cc->isGrounded());
  // The flags are compared as a whole, so a stray side contact on flat ground would fail this.
  EXPECT_EQ(w->lastFlags, static_cast<std::uint32_t>(kCollidedBelow));
  EXPECT_NEAR(cc->velocity().x, 5.0f, 0.01f);
}

TEST_F(CharacterControllerTest, FallingLandsOnTheGroundAndReportsGrounded) {
  Player({0, 6, 0});
  Step();
  EXPECT_FALSE(cc->isGrounded());
  RunFor(2.0);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet(), cc->skinWidth, 0.01f);
  EXPECT_TRUE(cc->collisionFlags() & kCollidedBelow);
}

TEST_F(CharacterControllerTest, WalkingIntoAWallAtAnAngleSlidesAlongIt) {
  Block({0, 2, 3}, {40, 4, 1});  // its face at z = 2.5
  // About 3.54 m/s along each axis: 2 seconds should give about 7.07 m along the wall, while the
  // part toward it is lost.
  const Vector3 diagonal = Vector3(1, 0, 1).normalized() * 5.0f;
  Walker* w = Player({0, 0, 0}, diagonal);
  RunFor(2.0);
  const Vector3 p = cc->transform().position();
  EXPECT_NEAR(p.z, 2.5f - cc->radius - cc->skinWidth, 0.01f);
  // Along the wall it keeps the part of its speed that runs along it.
  EXPECT_NEAR(p.x, diagonal.x * 2.0f, 0.15f);
  EXPECT_TRUE(w->lastFlags & kCollidedSides);
  EXPECT_TRUE(w->lastFlags & kCollidedBelow);
}

TEST_F(CharacterControllerTest, StepsUpToTheStepOffsetAreClimbedHigherOnesStopIt) {
  struct Case {
    float height;
    bool climbs;
  };
  // The default step offset must lie between 0.25 and 0.35 for these cases to hold.
  const Case cases[] = {{0.1f, true}, {0.25f, true}, {0.35f, false}, {0.6f, false}};
  for (const Case& c : cases) {
    // Each case gets a new runtime, or the blocks of earlier ones would still stand in the way.
    // The ground goes with the old one, so SetUp is called again, and cc is not to be used until
    // Player has set it.
    RestartAfterCrash();
    SetUp();
    Block({0, c.height * 0.5f, 5}, {4, c.height, 4});  // from z = 3 to 7
    Player({0, 0, 0}, {0, 0, 2});
    // 3 seconds at 2 m/s make 6 m, so a player that climbs ends on top of the block, before its
    // far edge at 7.
    RunFor(3.0);
    const Vector3 p = cc->transform().position();
    if (c.climbs) {
      EXPECT_GT(p.z, 4.0f) << c.height;
      EXPECT_NEAR(Feet(), c.height + cc->skinWidth, 0.01f) << c.height;
      EXPECT_TRUE(cc->isGrounded()) << c.height;
    } else {
      EXPECT_NEAR(p.z, 3.0f - cc->radius - cc->skinWidth, 0.05f) << c.height;
      EXPECT_NEAR(Feet(), cc->skinWidth, 0.01f) << c.height;
    }
  }
}

TEST_F(CharacterControllerTest, SlopesBelowTheLimitAreWalkedUpSteeperOnesAreWalls) {
  struct Case {
    float degrees;
    bool climbs;
  };
  const Case cases[] = {{20, true}, {60, false}};
  for (const Case& c : cases) {
    RestartAfterCrash();
    SetUp();
    // A ramp rising along +Z from z = 2.
    const float len = 20;
    const float a = c.degrees * Mathf::Deg2Rad;
    // Goes half the length up the slope from z = 2 and then half the thickness down from the
    // surface, so the lower edge of the top face lies on the ground at z = 2. For 20 degrees the
    // centre is at about y = 2.95, z = 11.57. The negative pitch lifts the +Z end.
    Block({0, std::sin(a) * len * 0.5f - std::cos(a) * 0.5f, 2 + std::cos(a) * len * 0.5f + std::sin(a) * 0.5f},
          {4, 1, len}, Quaternion::Euler(-c.degrees, 0, 0));
    Player({0, 0, 0}, {0, 0, 2});
    RunFor(3.0);
    if (c.climbs) {
      // About 4 m of the 6 m walked lie on the ramp, which at 20 degrees gives a rise of about
      // 1.4.
      EXPECT_GT(Feet(), 1.0f) << c.degrees;
      EXPECT_TRUE(cc->isGrounded()) << c.degrees;
    } else {
      EXPECT_LT(Feet(), 0.2f) << c.degrees;
      EXPECT_LT(cc->transform().position().z, 2.0f) << c.degrees;
    }
  }
}

TEST_F(CharacterControllerTest, JumpingIntoACeilingReportsAbove) {
  Block({0, 2.6f, 0}, {4, 0.2f, 4});  // its underside at 2.5
  Player({0, 0, 0});
  RunFor(0.5);
  // Unhindered, the head would go from about 2.08 to 3.08; the underside at 2.5 cuts the move
  // short.
  const std::uint32_t flags = cc->Move({0, 1.0f, 0});
  EXPECT_TRUE(flags & kCollidedAbove);
  EXPECT_NEAR(cc->transform().position().y + 1.0f, 2.5f - cc->skinWidth, 0.01f);
}

TEST_F(CharacterControllerTest, PhysicsDoesNotPushItButItBlocksBodies) {
  Walker* w = Player({0, 0, 0});
  w->walk = Vector3::zero();
  RunFor(0.5);
  const Vector3 before = cc->transform().position();
  GameObject* crate = Block({-3, 1, 0}, {0.5f, 0.5f, 0.5f});
  auto* rb = crate->AddComponent<Rigidbody>([](Rigidbody& r) {
    r.SetMass(50);
    r.SetUseGravity(false);
  });
  // At 10 m/s the crate would be near x = 7 after a second if the capsule did not stop it.
  rb->SetVelocity({10, 0, 0});
  RunFor(1.0);
  EXPECT_NEAR(Vector3::Distance(cc->transform().position(), before), 0.0f, 1e-3f);
  EXPECT_LT(crate->transform().position().x, -0.4f);  // it bounced off the capsule
}

TEST_F(CharacterControllerTest, ItWalksThroughTriggersAndNeverCollidesWithWhatItCarries) {
  GameObject* zone = Block({0, 1, 3}, {4, 2, 1});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  Player({0, 0, 0}, {0, 0, 2});
  GameObject* held = Block({0, 1, 0}, {0.5f, 0.5f, 0.5f});
  held->transform().SetParent(&cc->transform());
  held->transform().SetLocalPosition({0, 0.3f, 0.7f});  // in front of the chest, overlapping it
  RunFor(3.0);
  // The full 6 m of 3 seconds at 2 m/s: neither the zone across the way nor the carried box took
  // anything from it.
  EXPECT_NEAR(cc->transform().position().z, 6.0f, 0.1f);
}

TEST_F(CharacterControllerTest, ADisabledControllerDoesNotMove) {
  Player({0, 0, 0});
  RunFor(0.2);
  cc->SetEnabled(false);
  const Vector3 before = cc->transform().position();
  // The call is refused with a log line: it returns no flags and leaves the position exactly as it
  // was.
  EXPECT_EQ(cc->Move({1, 0, 0}), static_cast<std::uint32_t>(kCollidedNone));
  EXPECT_EQ(cc->transform().position(), before);
  EXPECT_TRUE(log().Contains("CharacterController.Move called on inactive controller"));
  // Disabled, it is out of the world: a ray passes.
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(before + Vector3(-3, 0, 0), {1, 0, 0}, hit, 5));
  cc->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(before + Vector3(-3, 0, 0), {1, 0, 0}, hit, 5));
}

TEST_F(CharacterControllerTest, ATeleportedControllerMovesFromWhereItWasPut) {
  Walker* w = Player({0, 0, 0}, {1, 0, 0});
  RunFor(0.5);
  cc->transform().SetPosition({100, 1.08f, 50});
  w->walk = Vector3::zero();
  RunFor(0.5);
  // Move has to start from the transform; a position remembered from the Move before would pull
  // the player back.
  EXPECT_NEAR(cc->transform().position().x, 100.0f, 1e-3f);
  EXPECT_NEAR(cc->transform().position().z, 50.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, SimpleMoveAppliesGravityItself) {
  GameObject* go = CreateGameObject("Npc");
  go->transform().SetPosition({0, 4, 0});
  cc = go->AddComponent<CharacterController>();
  for (int i = 0; i < 120; ++i) {
    Step();
    // SimpleMove takes a speed, not a distance: 120 frames at 1 m/s make the 2 m checked below,
    // with no downward part given for the fall from y = 4.
    cc->SimpleMove({0, 0, 1});
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet(), cc->skinWidth, 0.01f);
  EXPECT_NEAR(go->transform().position().z, 2.0f, 0.05f);
}

}  // namespace
