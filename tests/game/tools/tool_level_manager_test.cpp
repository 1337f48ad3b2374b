// Tool levels as the tools read them: without a level manager every tool keeps its level-1
// values; with one, the axe's damage and cooldown, the spear's stab cooldown, throw and carry
// slowdown and the watering can's time follow the levels, on the farm, through the input layer.

#include "game/tools/tool_level_manager.h"

#include <gtest/gtest.h>

#include "game/player/player_strength_stats.h"
#include "game/tools/axe_rig.h"
#include "game/tools/spear_rig.h"

namespace {

using namespace farm_testing;
using Level = ToolLevelManager::ToolLevel;

ToolLevelManager& Levels(Level axe, Level spear, Level can) {
  return *CreateGameObject("ToolLevelManager")->AddComponent<ToolLevelManager>([&](ToolLevelManager& m) {
    m.axeLevel = axe;
    m.runcingLevel = spear;
    m.wateringLevel = can;
  });
}

TEST(ToolLevelTest, TheMultiplierAndTheClampOfTheLevels) {
  EXPECT_FLOAT_EQ(ToolLevelManager::GetMultiplier(Level::Level1), 1);
  EXPECT_FLOAT_EQ(ToolLevelManager::GetMultiplier(Level::Level2), 1.5f);
  EXPECT_FLOAT_EQ(ToolLevelManager::GetMultiplier(Level::Level3), 2);
  EXPECT_FLOAT_EQ(ToolLevelManager::GetMultiplier(static_cast<Level>(0)), 1);
  EXPECT_EQ(ToolLevelManager::ClampLevel(static_cast<Level>(7)), Level::Level3);
  EXPECT_EQ(ToolLevelManager::ClampLevel(static_cast<Level>(0)), Level::Level1);
  EXPECT_EQ(ToolLevelManager::ClampLevel(static_cast<Level>(-4)), Level::Level1);
  EXPECT_EQ(ToolLevelManager::ClampLevel(Level::Level2), Level::Level2);
}

class ToolLevelReadTest : public AxeTest {
 protected:
  static RuncingTool& Spear() { return *Modes().runcingObject->GetComponent<RuncingTool>(); }
  static WateringTool& Can() { return *Modes().wateringObject->GetComponent<WateringTool>(); }
};

TEST_F(ToolLevelReadTest, EveryToolReadsItsLevelAndKeepsItsOwnValuesWithoutAManager) {
  struct Case {
    Level level;
    int damage;
    float cooldown;  // the axe's and the spear's
    float watering;
  };
  EXPECT_EQ(axe->GetDamage(), 1);
  EXPECT_FLOAT_EQ(axe->GetSwingCooldown(), 0.5f);
  EXPECT_FLOAT_EQ(Spear().GetTusukCooldown(), 0.5f);
  EXPECT_FLOAT_EQ(Can().GetSiramDuration(), 3);
  for (const Case c :
       {Case{Level::Level1, 1, 0.5f, 3}, Case{Level::Level2, 2, 0.5f / 1.5f, 2}, Case{Level::Level3, 2, 0.25f, 1.5f}}) {
    ToolLevelManager& levels = Levels(c.level, c.level, c.level);
    ASSERT_EQ(ToolLevelManager::Instance(), &levels);
    EXPECT_EQ(axe->GetDamage(), c.damage);
    EXPECT_EQ(blade->GetDamage(), c.damage) << "the blade deals the axe's damage";
    EXPECT_FLOAT_EQ(axe->GetSwingCooldown(), c.cooldown);
    EXPECT_FLOAT_EQ(Spear().GetTusukCooldown(), c.cooldown);
    EXPECT_FLOAT_EQ(Can().GetSiramDuration(), c.watering);
    Destroy(&levels.gameObject());
    Step();
    EXPECT_EQ(ToolLevelManager::Instance(), nullptr);
  }
}

TEST_F(ToolLevelReadTest, ASecondLevelManagerRemovesItsOwnObject) {
  ToolLevelManager& first = Levels(Level::Level2, Level::Level1, Level::Level1);
  const Ref<GameObject> second(&Levels(Level::Level3, Level::Level3, Level::Level3).gameObject());
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(ToolLevelManager::Instance(), &first);
  EXPECT_EQ(axe->GetDamage(), 2);
}

TEST_F(ToolLevelReadTest, AnAxeBaseDamageOfThreeRoundsHalvesToEven) {
  ToolLevelManager& levels = Levels(Level::Level2, Level::Level1, Level::Level1);
  levels.axeBaseDamage = 3;
  EXPECT_EQ(levels.AxeDamage(), 4) << "4.5 rounds to 4";
  levels.axeLevel = Level::Level3;
  EXPECT_EQ(levels.AxeDamage(), 6);
}

TEST_F(ToolLevelReadTest, AtAxeLevelTwoFiveBlowsFellAHandPlacedTree) {
  Levels(Level::Level2, Level::Level1, Level::Level1);
  FaceObstacle("PohonLiar_1", 1.4f, 90);
  SwingTimes(4);
  EXPECT_EQ(Tree("PohonLiar_1").health, 2);
  EXPECT_FALSE(Tree("PohonLiar_1").IsFalling());
  Swing();
  EXPECT_TRUE(log().Contains("[DestructibleTree] PohonLiar_1 menerima 2 damage. Sisa health: 0"));
  EXPECT_TRUE(Tree("PohonLiar_1").IsFalling());
}

TEST_F(ToolLevelReadTest, AtWateringLevelTwoTheCanPoursForTwoSeconds) {
  Levels(Level::Level1, Level::Level1, Level::Level2);
  PlantOn("Plot_3");
  ChooseMode(4);
  PlacePlayer(-3, 3.5f);
  LookDown(20);
  Click();
  ASSERT_TRUE(Can().IsSiramActive());
  RunFor(1.9);
  EXPECT_TRUE(Can().IsSiramActive());
  RunFor(0.2);
  EXPECT_FALSE(Can().IsSiramActive());
  EXPECT_TRUE(log().Contains("[WateringTool] Menyiram selesai untuk pohon: Tree_Plot_3"));
}

using SpearLevelTest = SpearTest;

TEST_F(SpearLevelTest, AtSpearLevelTwoABunchIsThrownHalfAgainAsHardAndSlowsTheWalkLess) {
  auto* levels = CreateGameObject("ToolLevelManager")->AddComponent<ToolLevelManager>([](ToolLevelManager& m) {
    m.runcingLevel = Level::Level2;
  });
  ASSERT_EQ(ToolLevelManager::Instance(), levels);
  GameObject& bunch = SpearABunch();
  const float strength = Player().GetComponent<PlayerStrengthStats>()->GetCarrySpeedMultiplier();
  EXPECT_FLOAT_EQ(spear->CarrySpeedFactor(), strength / 1.5f);
  EXPECT_FLOAT_EQ(Player().movementSpeedMultiplier, strength / 1.5f);
  LookDown(-55);
  Input().QueueMouseButton(MouseButton::Left, true);
  Step();
  Input().QueueMouseButton(MouseButton::Left, false);
  EXPECT_NEAR(bunch.GetComponent<Rigidbody>()->velocity().magnitude(), 7.5f, 0.03f);
}

}  // namespace
