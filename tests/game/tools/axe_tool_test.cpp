// The axe as the player uses it on the farm: a click swings it with its cooldown, the swing's
// clip opens the blade's window, and what the blade touches takes one blow per swing: wild
// trees lose health, destructible rocks take the blow themselves, other rock-tagged things go.

#include <gtest/gtest.h>

#include "game/content/sounds.h"
#include "game/tools/axe_rig.h"

namespace {

using namespace farm_testing;
using AxeToolTest = AxeTest;

TEST_F(AxeToolTest, SwingsNeedTheCooldownBetweenThemAndExactlyTheCooldownIsEnough) {
  struct Case {
    double frame;  // two frames between the two presses
    int swings;
  };
  for (const Case c : {Case{0.25, 2}, Case{0.245, 1}}) {
    RunFor(1);
    AlignClockToQuarterSeconds();
    const int before = Swings();
    Click(c.frame);
    Click(c.frame);
    EXPECT_EQ(Swings() - before, c.swings) << "presses " << 2 * c.frame << " s apart";
  }
  EXPECT_EQ(Played("swing", "Kapak").size(), 3u) << "every swing sounds";
}

TEST_F(AxeToolTest, ABladeInsideATreeForTheWholeWindowDealsOneBlowAndTheNextSwingAnother) {
  FaceObstacle("PohonLiar_1", 1.2f, 90);  // the trunk well inside the blade's reach
  Swing();
  EXPECT_EQ(Tree("PohonLiar_1").health, 9);
  EXPECT_EQ(log().Count("[AxeHitbox] OnTriggerEnter dengan: Batang"), 1);
  RunFor(0.25);
  Swing();
  EXPECT_EQ(Tree("PohonLiar_1").health, 8);
  EXPECT_EQ(log().Count("[AxeHitbox] ★★★ POHON TERKENA! PohonLiar_1 (-1 HP) ★★★"), 2);
  EXPECT_EQ(log().Count("[DestructibleTree] PohonLiar_1 menerima 1 damage. Sisa health: 8"), 1);
}

TEST_F(AxeToolTest, TheBladeOnBothCollidersOfOneTreeInOneSwingDealsOneBlow) {
  PlacePlayer(kOpen.x, kOpen.z);
  GameObject& tree = TwoColliderTree(kAhead);
  Step();
  Swing();
  EXPECT_EQ(log().Count("[AxeHitbox] OnTriggerEnter dengan: PohonUji"), 1);
  EXPECT_EQ(log().Count("[AxeHitbox] OnTriggerEnter dengan: CabangUji"), 1);
  EXPECT_EQ(tree.GetComponent<DestructibleTree>()->health, 9);
}

TEST_F(AxeToolTest, ARockTaggedThingGoesAtOnceAndTheFirstTagInTheListDecidesWhichObject) {
  PlacePlayer(kOpen.x, kOpen.z);
  // A stone under a rock: the rock, the first tag of the list, is the object struck.
  const Ref<GameObject> stone(&TaggedThing(kAhead, "Stone", "Rock"));
  const Ref<GameObject> parent(&stone->transform().parent()->gameObject());
  Step();
  Swing();
  EXPECT_FALSE(parent);
  EXPECT_FALSE(stone);
  EXPECT_TRUE(log().Contains("[AxeHitbox] ★★★ BATU TERKENA! Induk ★★★"));
  EXPECT_EQ(MissionProgress("mission_hancurkan_batu"), 0) << "this removal counts nothing";
}

TEST_F(AxeToolTest, WithATargetTagARockWithoutItIsIgnored) {
  blade->targetTag = "pohon";
  PlacePlayer(kOpen.x, kOpen.z);
  const Ref<GameObject> rock(&TaggedThing(kAhead, "Rock"));
  Step();
  Swing();
  EXPECT_TRUE(rock);
  EXPECT_FALSE(log().ContainsPart("BATU TERKENA"));
}

TEST_F(AxeToolTest, ATreeWithARockTaggedBranchIsATree) {
  PlacePlayer(kOpen.x, kOpen.z);
  GameObject& tree = TwoColliderTree(kAhead);
  const Ref<GameObject> branch(&tree.transform().Find("CabangUji")->gameObject());
  branch->SetTag("Rock");
  Step();
  Swing();
  EXPECT_TRUE(branch);
  EXPECT_EQ(tree.GetComponent<DestructibleTree>()->health, 9);
  EXPECT_FALSE(log().ContainsPart("BATU TERKENA"));
}

// The blade used to remove every "Rock" at once; a destructible rock takes its blows instead,
// falls after ten of them and counts toward clearing rocks.
TEST_F(AxeToolTest, ADestructibleRockIsNotRemovedByTheBladeButTakesItsBlows) {
  FaceObstacle("Batu_1", 1.5f, 0, 35);
  const Ref<GameObject> rock(&Obstacle("Batu_1"));
  Swing();
  Step();
  ASSERT_TRUE(rock);
  EXPECT_EQ(Rock("Batu_1").health, 9);
  EXPECT_TRUE(log().Contains("[AxeHitbox] ★★★ BATU TERKENA! Batu_1 ★★★"));
  RunFor(0.25);
  SwingTimes(9);
  ASSERT_TRUE(rock);
  EXPECT_TRUE(Rock("Batu_1").IsFalling());
  EXPECT_TRUE(log().Contains("[DestructibleAxe] Batu_1 jatuh/terhancur!"));
  EXPECT_EQ(MissionProgress("mission_hancurkan_batu"), 1);
}

TEST_F(AxeToolTest, WithoutAnAnimatorASwingOnlyRestartsTheCooldownAndPlaysItsSound) {
  ChooseMode(5);  // the farm's own axe put away
  AxeTool* bare = nullptr;
  {
    BuildScope build;
    bare = CreateGameObject("KapakPolos")->AddComponent<AxeTool>([](AxeTool& t) { t.swingSfx = Sounds::Get("swing"); });
  }
  Step();
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[AxeTool] Animator tidak ditemukan pada objek kapak."));
  EXPECT_TRUE(log().Has(LogLevel::Error,
                        "[AxeTool] AxeHitbox tidak ditemukan! Pastikan ada child object dengan script AxeHitbox."));
  log().Clear();
  Click();
  EXPECT_NEAR(bare->lastSwingTime, Time::time() - kFrame, 1e-4);
  EXPECT_EQ(Played("swing", "KapakPolos").size(), 1u);
  EXPECT_FALSE(log().ContainsPart("[AxeTool] Animasi Swing dimainkan."));
  bare->EnableHitbox();  // a clip event without a blade does nothing
  EXPECT_FALSE(log().ContainsPart("Hitbox AKTIF"));
}

TEST_F(AxeToolTest, TheAxeSwingsOnlyInItsModeAndPuttingItAwayMidSwingClosesTheBlade) {
  ChooseMode(3);
  Click();
  EXPECT_EQ(Swings(), 0);

  ChooseMode(1);
  FaceObstacle("PohonLiar_1", 1.2f, 90);
  Click();
  RunFor(0.12);  // the window opened at 0.09 s and the blow has landed
  ASSERT_TRUE(blade->IsActive());
  ASSERT_EQ(Tree("PohonLiar_1").health, 9);
  Input().QueueKey(KeyCode::Alpha5, true);
  Step();  // the hand now, mid-swing
  Input().QueueKey(KeyCode::Alpha5, false);
  EXPECT_FALSE(blade->IsActive());
  Step();
  ChooseMode(1);
  RunFor(0.5);
  EXPECT_FALSE(blade->IsActive()) << "the blade does not strike by itself";
  EXPECT_EQ(Tree("PohonLiar_1").health, 9);
}

TEST_F(AxeToolTest, InMobileControlTheOnScreenTapSwingsAndTheMouseDoesNot) {
  Player().SetControllerMode(FirstPersonController::ControllerMode::Mobile);
  Click();
  EXPECT_EQ(Swings(), 0);
  TapButton("Tap");
  EXPECT_EQ(Swings(), 1);
}

}  // namespace
