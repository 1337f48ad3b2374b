// The spear as the player uses it on the farm: a click stabs, the stab's clip opens the tip's
// hit window, a ripe palm struck drops its bunches, a loose bunch struck rides on the tip and
// slows the player, the next click throws it in an arc, and leaving the spear drops it.

#include <gtest/gtest.h>

#include "game/player/player_strength_stats.h"
#include "game/tools/spear_rig.h"

namespace {

using namespace farm_testing;
using RuncingToolTest = SpearTest;

TEST_F(RuncingToolTest, AStabOnARipePalmDropsItsBunchesAndSpearsOneWithASingleHitSound) {
  PalmTreeGrowth& palm = PlantOn("Plot_3");  // at (-3, 0, 6)
  GrowRipe(palm);
  const int ripe = palm.GetActiveFruitCount();
  ASSERT_GT(ripe, 0);
  ChooseMode(3);
  PlacePlayer(-3, 3.9f);  // the trunk 2.1 m ahead, within the stab's reach, view level
  Click();
  // A bunch in the air before the tip, clear of the trunk: the same window meets both.
  BunchAt(ThrustTip() - Eye().forward() * 0.2f);
  RunFor(0.4);

  EXPECT_FALSE(palm.IsReadyToHarvest());
  EXPECT_TRUE(log().Contains(Format("[RuncingTool] Pohon dipanen! {0} buah jatuh.", ripe)));
  EXPECT_EQ(MissionProgress("mission_panen_buah"), ripe);
  EXPECT_TRUE(spear->IsCarryingFruit());
  EXPECT_TRUE(log().Contains("[RuncingTool] Buah diambil: FallenFruit(Clone) (Scale Fixed)"));
  EXPECT_EQ(Played(spear->hitSfx), 1);
  EXPECT_EQ(static_cast<int>(Bunches().size()), ripe + 1);
}

TEST_F(RuncingToolTest, APalmThatIsNotRipeIgnoresTheTip) {
  PalmTreeGrowth& palm = PlantOn("Plot_3");
  palm.Siram();
  for (int i = 0; i < 200 && !palm.IsGrowthComplete(); ++i) RunFor(0.5);
  ASSERT_FALSE(palm.IsReadyToHarvest());
  ChooseMode(3);
  PlacePlayer(-3, 3.9f);
  Click();
  RunFor(0.4);
  EXPECT_EQ(Played(spear->hitSfx), 0);
  EXPECT_TRUE(Bunches().empty());
  EXPECT_FALSE(log().ContainsPart("[RuncingTool] Pohon dipanen!"));
}

TEST_F(RuncingToolTest, StabsNeedTheCooldownBetweenThemAndExactlyTheCooldownIsEnough) {
  ChooseMode(3);
  struct Case {
    double frame;  // two frames between the two presses
    int stabs;
  };
  for (const Case c : {Case{0.2, 1}, Case{0.25, 2}}) {
    RunFor(1);
    AlignClockToQuarterSeconds();
    const int before = Stabs();
    Click(c.frame);
    Click(c.frame);
    EXPECT_EQ(Stabs() - before, c.stabs) << "presses " << 2 * c.frame << " s apart";
  }
}

TEST_F(RuncingToolTest, ACarriedBunchSlowsThePlayerByStrengthAndTheNextClickThrowsItAtOnce) {
  GameObject& bunch = SpearABunch();
  EXPECT_EQ(bunch.transform().parent(), &tip->transform());
  EXPECT_FALSE(bunch.GetComponent<Collider>()->enabled());
  EXPECT_TRUE(bunch.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_NEAR(bunch.transform().lossyScale().x, 2.0f, 1e-4f) << "it keeps its size on the tip";

  // The factor follows the player's strength (level 1 to 5), at spear level 1.
  auto* strength = Player().GetComponent<PlayerStrengthStats>();
  for (int level = 5; level >= 1; --level) {
    strength->SetStrengthLevel(level);
    EXPECT_FLOAT_EQ(spear->CarrySpeedFactor(), strength->carrySpeedMultipliers[static_cast<std::size_t>(level - 1)]);
  }
  EXPECT_FLOAT_EQ(Player().movementSpeedMultiplier, 0.6f);

  LookDown(-55);  // level view: the throw goes forward and up
  const Vector3 start = Player().transform().position();
  Input().QueueKey(KeyCode::W, true);
  RunFor(1);
  Input().QueueKey(KeyCode::W, false);
  Step();
  EXPECT_NEAR(Vector3::Distance(start, Player().transform().position()), 5 * 0.6f, 0.15f);

  // The throw: no cooldown, one impulse of 5 along the view plus 0.4 up, on a 1 kg bunch.
  Input().QueueMouseButton(MouseButton::Left, true);
  Step();
  Input().QueueMouseButton(MouseButton::Left, false);
  const Vector3 expected = (Eye().forward() + Vector3::up() * 0.4f).normalized() * 5.0f;
  const Vector3 velocity = bunch.GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(velocity.x, expected.x, 0.02f);
  EXPECT_NEAR(velocity.y, expected.y, 0.02f);
  EXPECT_NEAR(velocity.z, expected.z, 0.02f);
  EXPECT_EQ(bunch.transform().parent(), nullptr);
  EXPECT_TRUE(bunch.GetComponent<Collider>()->enabled());
  EXPECT_FALSE(spear->IsCarryingFruit());
  EXPECT_FLOAT_EQ(Player().movementSpeedMultiplier, 1);
  EXPECT_EQ(Played(spear->throwSfx), 1);
  EXPECT_TRUE(log().Contains("[RuncingTool] Buah dilempar: FallenFruit(Clone)"));

  // It flies in an arc and lands ahead.
  const Vector3 from = bunch.transform().position();
  RunFor(3);
  EXPECT_GT(Vector3::Distance(from, bunch.transform().position()), 1.5f);
  EXPECT_LT(bunch.transform().position().y, 0.3f);
}

TEST_F(RuncingToolTest, AClickRightAfterTheSpearingStabThrows) {
  ChooseMode(3);
  PlacePlayer(20, -20);
  LookDown(55);
  const Vector3 reach = ThrustTip();
  BunchAt({reach.x, 0.25f, reach.z});
  RunFor(0.5);
  Click();
  RunFor(0.15);
  ASSERT_TRUE(spear->IsCarryingFruit());
  const int stabs = Stabs();
  Click();  // within the stab's cooldown
  EXPECT_FALSE(spear->IsCarryingFruit());
  EXPECT_EQ(Stabs(), stabs) << "a throw is not a stab";
}

TEST_F(RuncingToolTest, LeavingTheSpearModeDropsTheBunchWhereItIsWithPhysicsOn) {
  GameObject& bunch = SpearABunch();
  const Vector3 where = bunch.transform().position();
  ChooseMode(1);
  EXPECT_FALSE(spear->IsCarryingFruit());
  EXPECT_EQ(bunch.transform().parent(), nullptr);
  EXPECT_LT(Vector3::Distance(where, bunch.transform().position()), 0.05f);
  EXPECT_FALSE(bunch.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_TRUE(bunch.GetComponent<Collider>()->enabled());
  EXPECT_FLOAT_EQ(Player().movementSpeedMultiplier, 1);
  EXPECT_TRUE(log().Contains("[RuncingTool] Buah dijatuhkan: FallenFruit(Clone)"));
  RunFor(2);
  EXPECT_NEAR(bunch.transform().position().y, 0.25f, 0.03f) << "it fell to the ground";
}

TEST_F(RuncingToolTest, ABunchTakenFromTheTipGivesThePlayerBackTheirSpeedInTheSameFrame) {
  GameObject& bunch = SpearABunch();
  Destroy(&bunch);
  Step();
  EXPECT_FALSE(spear->IsCarryingFruit());
  EXPECT_FLOAT_EQ(Player().movementSpeedMultiplier, 1);
}

// A save taken while a bunch rides on the spear describes a loose bunch; loaded, it is one.
TEST_F(RuncingToolTest, ABunchSavedWhileCarriedComesBackLooseWhereTheTipHeldIt) {
  GameObject& bunch = SpearABunch();
  const Template bunchTemplate = PlantOn("Plot_11").fallenFruitPrefab;
  const FarmSaveSystem::FallenFruitSaveData record = bunch.GetComponent<FallenFruitSaveable>()->ExportSaveData();
  const Vector3 held = bunch.transform().position();
  // The record itself describes the bunch as let go: collider on, its size in the world, at rest.
  EXPECT_TRUE(record.isColliderEnabled);
  EXPECT_LT(Vector3::Distance(record.scale.ToVector3(), bunch.transform().lossyScale()), 1e-4f);
  EXPECT_EQ(record.velocity.ToVector3(), Vector3::zero());
  EXPECT_EQ(record.angularVelocity.ToVector3(), Vector3::zero());
  Destroy(&bunch);
  Step();

  GameObject* loaded = FallenFruitSaveable::ImportSaveData(record, bunchTemplate);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->transform().parent(), nullptr);
  EXPECT_LT(Vector3::Distance(loaded->transform().position(), held), 1e-4f);
  EXPECT_NEAR(loaded->transform().lossyScale().x, 2.0f, 1e-4f);
  EXPECT_TRUE(loaded->GetComponent<Collider>()->enabled());
  EXPECT_FALSE(loaded->GetComponent<Rigidbody>()->isKinematic());
  RunFor(2);
  EXPECT_NEAR(loaded->transform().position().y, 0.25f, 0.03f);
}

TEST_F(RuncingToolTest, ASpearPutAwayWithoutTheModeSwitchNeverHidesABunchOnItsTip) {
  GameObject& bunch = SpearABunch();
  Modes().runcingObject->SetActive(false);
  EXPECT_EQ(bunch.transform().parent(), nullptr);
  EXPECT_TRUE(bunch.activeInHierarchy());
  EXPECT_TRUE(bunch.GetComponent<Collider>()->enabled());
  EXPECT_FALSE(spear->IsCarryingFruit());
}

}  // namespace
