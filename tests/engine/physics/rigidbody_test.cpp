#include "engine/physics/rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

// Runs a function in every fixed update, as game code that drives a body would.
class FixedDriver : public Behaviour {
 public:
  std::function<void()> onFixed;
  void FixedUpdate() override {
    if (onFixed) onFixed();
  }
};

class RigidbodyTest : public testing_support::RuntimeTest {
 protected:
  GameObject* Ground(float height = 0) {
    GameObject* g = CreateGameObject("Ground");
    g->transform().SetPosition({0, height, 0});
    g->AddComponent<GroundCollider>();
    return g;
  }
  Rigidbody* Box(const Vector3& at, const Vector3& size = Vector3::one(), float mass = 1) {
    GameObject* go = CreateGameObject("Box");
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider>([&](BoxCollider& b) { b.size = size; });
    return go->AddComponent<Rigidbody>([&](Rigidbody& rb) { rb.SetMass(mass); });
  }
  Rigidbody* FloatingBox(const Vector3& at, float mass = 1) {
    Rigidbody* rb = Box(at, Vector3::one(), mass);
    rb->SetUseGravity(false);
    return rb;
  }
  void FixedSteps(int n) { StepFrames(n, 0.02); }
};

TEST_F(RigidbodyTest, BoxFallsRestsOnTheGroundAndFallsAsleep) {
  Ground();
  Rigidbody* rb = Box({0, 5, 0});
  RunFor(2.0);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
  RunFor(4.0);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, FreeFallFollowsGravityOneFixedStepAtATime) {
  Rigidbody* rb = Box({0, 100, 0});
  FixedSteps(50);  // one second
  EXPECT_NEAR(rb->velocity().y, -9.81f, 0.01f);
  // Semi-implicit steps fall a little further than the exact 4.905 m.
  EXPECT_NEAR(rb->transform().position().y, 100.0f - 4.905f, 0.11f);
  EXPECT_EQ(rb->position().y, rb->transform().position().y);
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedOffPerBodyAndChangedForTheWorld) {
  Rigidbody* floating = FloatingBox({0, 10, 0});
  Rigidbody* falling = Box({5, 10, 0});
  Physics::SetGravity({0, -2, 0});
  EXPECT_EQ(Physics::gravity(), Vector3(0, -2, 0));
  FixedSteps(50);
  EXPECT_EQ(floating->transform().position().y, 10.0f);
  EXPECT_NEAR(falling->velocity().y, -2.0f, 0.01f);
  floating->SetUseGravity(true);
  FixedSteps(50);
  EXPECT_NEAR(floating->velocity().y, -2.0f, 0.01f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsThePlatformDefinesThem) {
  struct Case {
    ForceMode mode;
    float expected;  // speed after one fixed step of a 2 kg body pushed with 10
  };
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  float x = 0;
  for (const Case& c : cases) {
    Rigidbody* rb = FloatingBox({x, 10, 0}, 2);
    x += 5;
    Step(0.0);  // lets the body into the world without a step
    rb->AddForce({10, 0, 0}, c.mode);
    FixedSteps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
  }
}

TEST_F(RigidbodyTest, TorqueImpulseSpinsAndRelativeForceFollowsRotation) {
  Rigidbody* spinner = FloatingBox({0, 10, 0});
  Rigidbody* turned = FloatingBox({5, 10, 0});
  turned->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  Step(0.0);
  spinner->AddTorque({0, 1, 0}, ForceMode::VelocityChange);
  turned->AddRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
  FixedSteps(1);
  EXPECT_NEAR(spinner->angularVelocity().y, 1.0f, 0.01f);
  EXPECT_NEAR(turned->velocity().x, 1.0f, 1e-3f);  // local forward is world right
  EXPECT_NEAR(turned->velocity().z, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, LockedAxesNeitherMoveNorTurn) {
  Ground();
  Rigidbody* rb = Box({0, 3, 0});
  rb->SetConstraints(kFreezePositionX | kFreezeRotation);
  Step(0.0);
  rb->SetVelocity({3, 0, 0});
  // Off-centre push: without the locks it would slide in X and tumble.
  rb->AddForceAtPosition({20, 0, 5}, rb->transform().position() + Vector3(0, 0.5f, 0), ForceMode::Impulse);
  RunFor(2.0);
  const Vector3 p = rb->transform().position();
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_GT(p.z, 1.0f);
  EXPECT_NEAR(p.y, 0.5f, 0.02f);  // Y is free: it fell
  EXPECT_NEAR(Quaternion::Angle(rb->transform().rotation(), Quaternion::identity()), 0.0f, 0.01f);
}

TEST_F(RigidbodyTest, AnUprightBodySlidesStraightStopsByFrictionAndStillTurnsAboutUp) {
  Ground();
  // A truck-sized box kept upright (pitch and roll frozen), sliding forward at 8 m/s.
  Rigidbody* rb = Box({0, 0.6f, 0}, {2, 1, 4}, 1200);
  rb->SetConstraints(kFreezeRotationX | kFreezeRotationZ);
  RunFor(1.0);
  rb->SetVelocity({0, 0, 8});
  RunFor(5.0);
  const Vector3 p = rb->transform().position();
  EXPECT_NEAR(p.x, 0.0f, 0.05f);
  EXPECT_NEAR(p.z, 8.0f * 8.0f / (2 * 0.6f * 9.81f), 0.3f);  // friction 0.6 stops it
  EXPECT_LT(rb->velocity().magnitude(), 0.01f);
  EXPECT_NEAR(Quaternion::Angle(rb->transform().rotation(), Quaternion::identity()), 0.0f, 0.5f);

  // A torque about up still turns it; one about a frozen axis leaves no tilt behind.
  rb->AddTorque({3000, 0, 3000}, ForceMode::Impulse);
  rb->AddTorque({0, 6000, 0}, ForceMode::Impulse);
  RunFor(0.5);
  const Vector3 up = rb->transform().up();
  EXPECT_NEAR(up.y, 1.0f, 1e-4f);
  EXPECT_GT(std::fabs(rb->transform().eulerAngles().y - 180.0f), 1.0f);
  EXPECT_GT(Quaternion::Angle(rb->transform().rotation(), Quaternion::identity()), 1.0f);
}

TEST_F(RigidbodyTest, AnUprightBodyKeepsTheTiltItWasLockedWith) {
  Ground();
  Rigidbody* rb = Box({0, 2, 0});
  rb->transform().SetRotation(Quaternion::Euler(0, 30, 10));
  rb->SetConstraints(kFreezeRotationX | kFreezeRotationZ);
  RunFor(2.0);
  const Vector3 e = rb->transform().eulerAngles();
  EXPECT_NEAR(e.x, 0.0f, 0.05f) << e.x << " " << e.y << " " << e.z;
  EXPECT_NEAR(e.z, 10.0f, 0.05f);
}

TEST_F(RigidbodyTest, KinematicBodyMovedByMovePositionPushesWhatIsInTheWay) {
  Ground();
  Rigidbody* crate = Box({2, 0.5f, 0});
  Rigidbody* pusher = Box({0, 0.5f, 0});
  pusher->SetIsKinematic(true);
  auto* driver = pusher->gameObject().AddComponent<FixedDriver>();
  driver->onFixed = [pusher] { pusher->MovePosition(pusher->position() + Vector3(2.0f * 0.02f, 0, 0)); };
  RunFor(2.0);
  // The pusher went where it was told, untouched by gravity or the crate.
  EXPECT_NEAR(pusher->transform().position().x, 4.0f, 0.05f);
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
  EXPECT_NEAR(pusher->velocity().x, 2.0f, 0.01f);
  // The crate was shoved ahead of it.
  EXPECT_GT(crate->transform().position().x, 4.9f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  Rigidbody* rb = FloatingBox({0, 10, 0});
  Step(0.0);
  rb->SetVelocity({1, 0, 0});
  FixedSteps(5);
  rb->transform().SetPosition({50, 20, 0});
  EXPECT_EQ(rb->position(), Vector3(50, 20, 0));  // seen at once
  FixedSteps(50);
  EXPECT_NEAR(rb->transform().position().x, 51.0f, 0.01f);
  EXPECT_NEAR(rb->transform().position().y, 20.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ChildCollidersMoveWithTheBodyAndSetItsCentreOfMass) {
  Ground();
  GameObject* root = CreateGameObject("Cart");
  root->transform().SetPosition({0, 4, 0});
  GameObject* child = CreateGameObject("Wheel");
  child->transform().SetParent(&root->transform(), false);
  child->transform().SetLocalPosition({0, -1, 0});
  child->AddComponent<SphereCollider>([](SphereCollider& s) { s.radius = 0.5f; });
  auto* rb = root->AddComponent<Rigidbody>();
  RunFor(2.0);
  // The child sphere rests on the ground; the body's origin is a metre above it.
  EXPECT_NEAR(child->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(root->transform().position().y, 1.5f, 0.02f);
  EXPECT_NEAR(rb->centerOfMass.y, -1.0f, 1e-4f);
  EXPECT_EQ(child->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
}

TEST_F(RigidbodyTest, AnExplicitCentreOfMassIsKept) {
  Rigidbody* rb = FloatingBox({0, 10, 0});
  rb->centerOfMass = {0, -0.4f, 0};
  FixedSteps(1);
  EXPECT_EQ(rb->centerOfMass, Vector3(0, -0.4f, 0));
  // A push through the centre of mass does not turn the body.
  rb->AddForceAtPosition({5, 0, 0}, rb->transform().TransformPoint({0, -0.4f, 0}), ForceMode::Impulse);
  FixedSteps(1);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-4f);
  rb->ResetCenterOfMass();
  FixedSteps(1);
  EXPECT_EQ(rb->centerOfMass, Vector3::zero());
}

TEST_F(RigidbodyTest, DragSlowsAsThePlatformDoes) {
  Rigidbody* rb = FloatingBox({0, 10, 0});
  rb->drag = 1;
  Step(0.0);
  rb->SetVelocity({10, 0, 0});
  FixedSteps(10);
  // v *= (1 - drag * dt) every step.
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(0.98f, 10.0f), 0.01f);
}

TEST_F(RigidbodyTest, DisablingTheBodyLeavesItsCollidersAsStaticOnes) {
  Ground();
  Rigidbody* rb = Box({0, 5, 0});
  FixedSteps(10);
  rb->SetEnabled(false);
  const float y = rb->transform().position().y;
  Rigidbody* faller = Box({0.2f, 8, 0});
  RunFor(2.0);
  EXPECT_EQ(rb->transform().position().y, y);  // hangs where it was
  EXPECT_EQ(rb->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  EXPECT_NEAR(faller->transform().position().y, y + 1.0f, 0.05f);  // and holds up what lands on it
  rb->SetEnabled(true);
  RunFor(1.5);
  EXPECT_LT(rb->transform().position().y, y - 1.0f);
}

TEST_F(RigidbodyTest, RemovingWhatABodyRestsOnWakesItAndItFalls) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> remove;
  };
  const Case cases[] = {
      {"deactivate", [](GameObject& go) { go.SetActive(false); }},
      {"disable collider", [](GameObject& go) { go.GetComponent<BoxCollider>()->SetEnabled(false); }},
      {"destroy", [](GameObject& go) { Destroy(&go); }},
  };
  float x = 0;
  for (const Case& c : cases) {
    GameObject* shelf = CreateGameObject("Shelf");
    shelf->transform().SetPosition({x, 2, 0});
    shelf->AddComponent<BoxCollider>();
    Rigidbody* rb = Box({x, 3, 0});
    x += 10;
    RunFor(4.0);
    ASSERT_TRUE(rb->IsSleeping()) << c.name;
    c.remove(*shelf);
    RunFor(0.5);
    EXPECT_LT(rb->transform().position().y, 2.0f) << c.name;
  }
}

TEST_F(RigidbodyTest, EditsToColliderFieldsAndLayersTakeEffect) {
  Ground();
  Rigidbody* rb = Box({0, 0.5f, 0});
  RunFor(3.0);
  ASSERT_TRUE(rb->IsSleeping());
  auto* box = rb->GetComponent<BoxCollider>();
  box->SetSize({2, 2, 2});  // grows into the ground: pushed up
  RunFor(1.0);
  EXPECT_NEAR(rb->transform().position().y, 1.0f, 0.02f);
  box->center = {0, 0.5f, 0};  // a plain field, seen at the next step
  RunFor(1.0);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
  Physics::IgnoreLayerCollision(0, 8);
  rb->gameObject().layer = 8;
  RunFor(1.0);
  EXPECT_LT(rb->transform().position().y, -1.0f);
  // A trigger falls through too.
  Rigidbody* other = Box({5, 0.5f, 0});
  RunFor(0.5);
  other->GetComponent<BoxCollider>()->isTrigger = true;
  RunFor(1.0);
  EXPECT_LT(other->transform().position().y, -1.0f);
}

// Static and sleeping colliders are not looked at every step: their setters mark them.
TEST_F(RigidbodyTest, SettersReachStaticAndSleepingColliders) {
  Ground();
  // A static wall in the way of a floating box, made a trigger: the box goes through.
  GameObject* wall = CreateGameObject("Wall");
  wall->transform().SetPosition({0, 2, 3});
  auto* wallBox = wall->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {4, 2, 0.5f}; });
  Rigidbody* floating = FloatingBox({0, 2, 0});
  RunFor(0.5);
  wallBox->SetIsTrigger(true);
  floating->SetVelocity({0, 0, 4});
  RunFor(2.0);
  EXPECT_GT(floating->transform().position().z, 6.0f);

  // A sleeping box raised by its collider's new centre and grown by its new size.
  Rigidbody* sleeper = Box({10, 0.5f, 0});
  RunFor(3.0);
  ASSERT_TRUE(sleeper->IsSleeping());
  sleeper->GetComponent<BoxCollider>()->SetCenter({0, -0.5f, 0});
  RunFor(1.0);
  EXPECT_NEAR(sleeper->transform().position().y, 1.0f, 0.02f);

  // A static capsule's new height and axis.
  GameObject* post = CreateGameObject("Post");
  post->transform().SetPosition({-10, 0, 0});
  auto* capsule = post->AddComponent<CapsuleCollider>([](CapsuleCollider& c) { c.height = 1; });
  capsule->SetHeight(6);
  EXPECT_NEAR(capsule->bounds().max().y, 3.0f, 1e-3f);
  capsule->SetDirection(0);
  capsule->SetRadius(0.25f);
  EXPECT_NEAR(capsule->bounds().max().x, -7.0f, 1e-3f);
  EXPECT_NEAR(capsule->bounds().max().y, 0.25f, 1e-3f);
}

TEST_F(RigidbodyTest, SleepAndWakeUp) {
  Rigidbody* rb = Box({0, 10, 0});
  FixedSteps(5);
  rb->Sleep();
  const float y = rb->transform().position().y;
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(rb->velocity(), Vector3::zero());
  FixedSteps(20);
  EXPECT_EQ(rb->transform().position().y, y);
  rb->WakeUp();
  FixedSteps(20);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_LT(rb->transform().position().y, y - 0.5f);
}

TEST_F(RigidbodyTest, VelocitySetBeforeTheBodyExistsIsApplied) {
  GameObject* go = CreateGameObject("Thrown");
  go->transform().SetPosition({0, 10, 0});
  go->AddComponent<SphereCollider>();
  go->SetActive(false);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({0, 0, 4});
  EXPECT_EQ(rb->velocity(), Vector3(0, 0, 4));
  go->SetActive(true);
  FixedSteps(50);
  EXPECT_NEAR(go->transform().position().z, 4.0f, 0.01f);
}

TEST_F(RigidbodyTest, BouncinessAndFrictionAverageBetweenMaterials) {
  GameObject* floor = Ground();
  floor->GetComponent<GroundCollider>()->material.bounciness = 1;
  GameObject* ball = CreateGameObject("Ball");
  ball->transform().SetPosition({0, 5, 0});
  ball->AddComponent<SphereCollider>([](SphereCollider& s) { s.material.bounciness = 1; });
  auto* rb = ball->AddComponent<Rigidbody>();
  float highest = 0;
  bool bounced = false;
  for (int i = 0; i < 150; ++i) {
    FixedSteps(1);
    if (rb->velocity().y > 0) bounced = true;
    if (bounced) highest = std::max(highest, ball->transform().position().y);
  }
  EXPECT_GT(highest, 4.0f);  // a full bounce comes back close to where it fell from

  // Sliding boxes: the slippery one (friction averaging to zero) keeps its speed.
  floor->GetComponent<GroundCollider>()->material.dynamicFriction = 0;
  Rigidbody* rough = Box({10, 0.5f, 0});
  Rigidbody* slick = Box({20, 0.5f, 0});
  slick->GetComponent<BoxCollider>()->material.dynamicFriction = 0;
  RunFor(0.5);
  rough->SetVelocity({3, 0, 0});
  slick->SetVelocity({3, 0, 0});
  RunFor(1.0);
  EXPECT_LT(rough->velocity().x, 1.0f);
  EXPECT_NEAR(slick->velocity().x, 3.0f, 0.05f);
}

}  // namespace
