/*
 * Puts a wooden box in front of a real player rig and checks how the pickup component answers E
 * and the left mouse button. A test builds the scene, tilts the camera onto the box, queues input
 * and steps frames, then reads the current object, the box's parent and physics flags, and the
 * log. Queued input is applied at the start of the next frame, so an action has no effect until a
 * Step follows it. Held and Loose describe the two complete states a box may be in.
 */
#include "game/player/player_pickup.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/player/player_rig.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::PickableObject;
using palmgrove::PlayerPickup;
using player_testing::BuildPlayerRig;
using player_testing::PlayerRig;
using player_testing::Press;
using player_testing::Release;

namespace {

class PlayerPickupTest : public testing_support::RuntimeTest {
 protected:
  // The player looking 45° down at a wooden box on the ground 1.5 m ahead.
  void Build(bool withHoldPoint = true) {
    r = BuildPlayerRig();
    BuildScope build;
    hold = CreateGameObject("HoldPosition");
    // As a child of the camera, the hold point follows both the walk and the view: 0.2 m below the
    // eye line and 1.4 m ahead, whichever way the player looks.
    hold->transform().SetParent(&r.camera->transform(), false);
    hold->transform().SetLocalPosition({0, -0.2f, 1.4f});
    box = Prop("Kotak Kayu", {0, 0.25f, 1.5f});
    // The lambda reads hold, so that object has to exist before the component is added. With
    // withHoldPoint false, holdPos keeps its default, which the missing-hold-point test relies on.
    pickup = r.player->AddComponent<PlayerPickup>([&](PlayerPickup& p) {
      if (withHoldPoint) p.holdPos = &hold->transform();
      p.pickupLayer = LayerMask::Of(0);
    });
  }

  PickableObject* Prop(const char* name, const Vector3& at) {
    GameObject* go = CreateGameObject(name);
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {0.5f, 0.5f, 0.5f}; });
    go->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetMass(2); });
    return go->AddComponent<PickableObject>();
  }

  void LookDown() {
    StepFrames(30);
    // The eye starts at 1.1 + 0.7 = 1.8 m. A ray going 45° down from there is at height 0.3 when
    // it reaches z = 1.5, inside the box, which spans 0 to 0.5.
    rt().System<InputSystem>().QueueMouseMotion(0, -112.5f);  // 45° at sensitivity 4
    Step();
  }
  // Press and release fall in separate frames, so a second tap of the same key counts as a new
  // press.
  void TapKey(KeyCode key) {
    Press(key);
    Step();
    Release(key);
    Step();
  }
  void Click() {
    rt().System<InputSystem>().QueueMouseButton(MouseButton::Left, true);
    Step();
    rt().System<InputSystem>().QueueMouseButton(MouseButton::Left, false);
    Step();
  }
  // Requires all four changes together. Loose is not simply its negation: a box that was
  // unparented but still kinematic would be neither.
  bool Held(const PickableObject* prop) const {
    const Rigidbody* body = prop->GetRigidbody();
    const Collider* collider = prop->GetComponent<Collider>();
    return prop->transform().parent() == &hold->transform() && body->isKinematic() && !body->useGravity() &&
           !collider->enabled();
  }
  bool Loose(const PickableObject* prop) const {
    const Rigidbody* body = prop->GetRigidbody();
    return prop->transform().parent() == nullptr && !body->isKinematic() && body->useGravity() &&
           prop->GetComponent<Collider>()->enabled();
  }

  PlayerRig r;
  GameObject* hold = nullptr;
  PickableObject* box = nullptr;
  PlayerPickup* pickup = nullptr;
};

TEST_F(PlayerPickupTest, EPicksTheBoxUpToTheHoldPointAndEAgainDropsItWhereItIs) {
  Build();
  LookDown();
  TapKey(KeyCode::E);
  ASSERT_EQ(pickup->CurrentObject(), box);
  EXPECT_TRUE(Held(box));
  // Zero local position and identity rotation mean the box snaps to the hold point instead of
  // keeping the offset it had on the ground.
  EXPECT_EQ(box->transform().localPosition(), Vector3::zero());
  EXPECT_EQ(box->transform().localRotation(), Quaternion::identity());
  EXPECT_TRUE(log().Contains("Mengambil: Kotak Kayu"));

  // Carried along as the player walks.
  Press(KeyCode::W);
  StepFrames(60);
  Release(KeyCode::W);
  Step();
  EXPECT_NEAR((box->transform().position() - hold->transform().position()).magnitude(), 0.0f, 1e-4f);
  const Vector3 carriedTo = box->transform().position();
  // With the view 45° down, the hold point is (1.4 - 0.2) × 0.707, about 0.85 m, ahead of the eye.
  // Passing z = 5 therefore takes more than 4 m of walking.
  EXPECT_GT(carriedTo.z, 5.0f);

  TapKey(KeyCode::E);
  EXPECT_EQ(pickup->CurrentObject(), nullptr);
  EXPECT_TRUE(Loose(box));
  EXPECT_TRUE(log().Contains("Menjatuhkan: Kotak Kayu"));
}

TEST_F(PlayerPickupTest, TheLeftButtonThrowsAlongTheViewWithTheThrowForce) {
  Build();
  LookDown();
  TapKey(KeyCode::E);
  ASSERT_EQ(pickup->CurrentObject(), box);
  // The view is levelled before the throw because the impulse follows it: thrown while looking 45°
  // down, the box would leave with only about 3.5 m/s along z.
  rt().System<InputSystem>().QueueMouseMotion(0, 112.5f);  // level again
  Step();
  rt().System<InputSystem>().QueueMouseButton(MouseButton::Left, true);
  Step();
  EXPECT_EQ(pickup->CurrentObject(), nullptr);
  EXPECT_TRUE(Loose(box));
  EXPECT_TRUE(log().Contains("Melempar: Kotak Kayu"));
  // An impulse of 10 on 2 kg: 5 m/s straight ahead.
  const Vector3 v = box->GetRigidbody()->velocity();
  // Height speed is not compared, since gravity acts on the box again after the throw.
  EXPECT_NEAR(v.z, 5.0f, 0.05f);
  EXPECT_NEAR(v.x, 0.0f, 0.05f);
}

TEST_F(PlayerPickupTest, EAndTheLeftButtonInOneFrameDropRatherThanThrow) {
  Build();
  LookDown();
  TapKey(KeyCode::E);
  // Both inputs are queued before a single Step, so the component sees them in the same frame and
  // has to choose one.
  Press(KeyCode::E);
  rt().System<InputSystem>().QueueMouseButton(MouseButton::Left, true);
  Step();
  EXPECT_TRUE(Loose(box));
  EXPECT_TRUE(log().Contains("Menjatuhkan: Kotak Kayu"));
  EXPECT_FALSE(log().ContainsPart("Melempar"));
  // A throw at this angle would show about 3.5 m/s along z, so a speed near zero confirms the drop
  // independently of the log.
  EXPECT_NEAR(box->GetRigidbody()->velocity().z, 0.0f, 0.05f);
}

TEST_F(PlayerPickupTest, OnlyAPickableBoxInReachUnderTheCentreIsTaken) {
  Build();
  LookDown();
  // One condition is broken at a time and restored before the next, so each refusal has a single
  // cause.
  box->canBePickedUp = false;
  TapKey(KeyCode::E);
  EXPECT_EQ(pickup->CurrentObject(), nullptr);
  box->canBePickedUp = true;
  Click();  // the mouse alone picks nothing up
  EXPECT_EQ(pickup->CurrentObject(), nullptr);
  box->transform().SetPosition({0, 0.25f, 4.0f});  // beyond 3 m along the view
  Step();
  TapKey(KeyCode::E);
  EXPECT_EQ(pickup->CurrentObject(), nullptr);
  box->transform().SetPosition({0, 0.25f, 1.5f});
  pickup->pickupLayer = LayerMask::None();
  Step();
  TapKey(KeyCode::E);
  EXPECT_EQ(pickup->CurrentObject(), nullptr);
  // The log is never cleared in this test, so this one check covers all the attempts above.
  EXPECT_FALSE(log().ContainsPart("Mengambil"));
}

TEST_F(PlayerPickupTest, WithoutAHoldPointTheFirstFrameSaysSoAndNothingIsPickedUp) {
  Build(false);
  LookDown();
  EXPECT_TRUE(log().Has(LogLevel::Error,
                        "[PlayerPickup] Hold Position belum diatur! Buat empty object sebagai child dari kamera, lalu "
                        "masukkan ke holdPos."));
  TapKey(KeyCode::E);
  EXPECT_EQ(pickup->CurrentObject(), nullptr);
  EXPECT_TRUE(Loose(box));
}

TEST_F(PlayerPickupTest, AHeldBoxThatIsDestroyedLeavesTheHandFree) {
  Build();
  PickableObject* other = nullptr;
  {
    BuildScope build;
    // Placed off to the side, out of the view ray, so the first E takes the box and not this one.
    other = Prop("Ember", {3, 0.25f, 3});
  }
  LookDown();
  TapKey(KeyCode::E);
  ASSERT_EQ(pickup->CurrentObject(), box);
  // box must not be dereferenced from here on. The frames that follow let the destruction take
  // effect before the hand is checked.
  Destroy(&box->gameObject());
  StepFrames(2);
  EXPECT_EQ(pickup->CurrentObject(), nullptr);
  Click();  // nothing to throw
  EXPECT_FALSE(log().ContainsPart("Melempar"));

  // Moved to where the first box lay, so the unchanged view now points at it. Picking it up shows
  // that the hand can be used again, not just that it reports empty.
  other->transform().SetPosition({0, 0.25f, 1.5f});
  Step();
  TapKey(KeyCode::E);
  EXPECT_EQ(pickup->CurrentObject(), other);
}

}  // namespace
