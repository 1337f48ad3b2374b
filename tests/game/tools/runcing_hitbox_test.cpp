// The spear's hit volume: a kinematic trigger at the tip that stays closed except during the
// window the stab's clip opens, and passes on only palms and marked loose bunches.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// A row of ripe palms, one per plot of the field, grown together.
class SpearReachTest : public SpearTest {
 protected:
  std::vector<PalmTreeGrowth*> RipePalms(const std::vector<std::string>& plots) {
    std::vector<PalmTreeGrowth*> palms;
    for (const std::string& plot : plots) {
      palms.push_back(&PlantOn(plot));
      palms.back()->Siram();
    }
    for (int i = 0; i < 200; ++i) {
      if (std::all_of(palms.begin(), palms.end(), [](PalmTreeGrowth* p) { return p->IsReadyToHarvest(); })) break;
      RunFor(0.5);
    }
    for (PalmTreeGrowth* palm : palms) EXPECT_TRUE(palm->IsReadyToHarvest());
    return palms;
  }
  // Stands `distance` in front of the palm's trunk, facing it, and stabs with frames of `frame`
  // seconds; whether the palm was harvested. A bunch the last stab speared as it fell is put down
  // first (by switching tools), so that the click stabs rather than throws.
  bool StabFrom(PalmTreeGrowth& palm, float distance, double frame = kFrame) {
    if (spear->IsCarryingFruit()) {
      ChooseMode(5);
      ChooseMode(3);
    }
    const Vector3 trunk = palm.transform().position();
    PlacePlayer(trunk.x, trunk.z - distance);
    Click(frame);
    RunFor(0.6, frame);
    return !palm.IsReadyToHarvest();
  }
};

// A person with a long bamboo spear reaches a trunk from right against it to about 2.5 m away
// (the player's own width keeps the trunk at least 0.63 m from the eye).
TEST_F(SpearReachTest, AStabHitsATrunkFromRightInFrontToTwoAndAHalfMetresAway) {
  ChooseMode(3);
  const std::vector<PalmTreeGrowth*> palms = RipePalms({"Plot_1", "Plot_2", "Plot_3", "Plot_4", "Plot_5", "Plot_6"});
  const float distances[] = {0.65f, 1.0f, 1.5f, 2.0f, 2.5f};
  for (std::size_t i = 0; i < std::size(distances); ++i) {
    EXPECT_TRUE(StabFrom(*palms[i], distances[i])) << "a trunk " << distances[i] << " m ahead";
  }
  EXPECT_FALSE(StabFrom(*palms[5], 3.2f)) << "out of reach";
}

// The same stab hits at any frame rate, also when its hit window opens and closes within one
// long frame.
TEST_F(SpearReachTest, AStabHitsTheSameAtAnyFrameRate) {
  ChooseMode(3);
  const std::vector<PalmTreeGrowth*> palms = RipePalms({"Plot_7", "Plot_8", "Plot_9", "Plot_10", "Plot_11"});
  const double frames[] = {1.0 / 120, 1.0 / 60, 1.0 / 30, 0.1, 1.0 / 3};
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    RunFor(0.6);
    EXPECT_TRUE(StabFrom(*palms[i], 1.2f, frames[i])) << "frames of " << frames[i] << " s";
  }
}

}  // namespace
