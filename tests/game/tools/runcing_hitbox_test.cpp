// The spear's hit volume: a kinematic trigger at the tip that stays closed except during the
// window the stab's clip opens, and passes on only palms and marked loose bunches.

#include <gtest/gtest.h>

#include "game/tools/spear_rig.h"

namespace {

using namespace farm_testing;
using RuncingHitboxTest = SpearTest;

TEST_F(RuncingHitboxTest, TheSpearsHitVolumeWaitsClosedForTheStabsClip) {
  const auto* body = tip->GetComponent<Rigidbody>();
  const auto* collider = tip->GetComponent<Collider>();
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(body->useGravity());
  EXPECT_TRUE(collider->isTrigger);
  EXPECT_FALSE(collider->enabled());

  ChooseMode(3);
  Click();
  EXPECT_TRUE(log().Contains("[RuncingTool] Animasi Tusuk dimainkan."));
  EXPECT_EQ(Played(spear->swingSfx), 1);
  RunFor(0.1);
  EXPECT_TRUE(collider->enabled());
  EXPECT_TRUE(log().Contains("[RuncingHitbox] Validasi Hitbox AKTIF"));
  RunFor(0.25);
  EXPECT_FALSE(collider->enabled());
  EXPECT_TRUE(log().Contains("[RuncingTool] Hitbox NONAKTIF"));
}

TEST_F(RuncingHitboxTest, ASpearPutAwayMidStabComesBackWithItsWindowClosed) {
  ChooseMode(3);
  Click();
  RunFor(0.15);
  ASSERT_TRUE(tip->GetComponent<Collider>()->enabled());
  ChooseMode(1);
  ChooseMode(3);
  EXPECT_FALSE(tip->GetComponent<Collider>()->enabled());
  EXPECT_FALSE(tip->GetComponent<RuncingHitbox>()->IsHitboxActive());
}

TEST_F(RuncingHitboxTest, OnlyTheOpenWindowSpearsAndOnlyMarkedBunches) {
  ChooseMode(3);
  PlacePlayer(20, -20);
  LookDown(55);
  // A bunch lying in the tip's path is left alone until a stab opens the window.
  GameObject& bunch = BunchAt(ThrustTip());
  bunch.GetComponent<Rigidbody>()->SetIsKinematic(true);
  RunFor(0.5);
  EXPECT_FALSE(spear->IsCarryingFruit());

  // Tagged as a bunch but without the bunch's marker: not speared.
  Destroy(bunch.GetComponent<FallenFruitSaveable>());
  Step();
  Click();
  RunFor(0.4);
  EXPECT_FALSE(spear->IsCarryingFruit());
  EXPECT_EQ(Played(spear->hitSfx), 0);
}

}  // namespace
