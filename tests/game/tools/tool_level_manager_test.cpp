// Tool levels on the farm: the stored levels (clamped) decide the axe's damage and cooldown, the
// spear's stab cooldown, throw and carry slowdown and the watering can's time; an upgrade goes
// one level up and is stored; the base values are the tools' own, taken once, so loading and
// applying again in any order changes nothing; without a level manager every tool keeps its own
// values.

#include "game/tools/tool_level_manager.h"

#include <gtest/gtest.h>

#include "engine/prefs/player_prefs.h"
#include "game/core/save_manager_prefs.h"
#include "game/player/player_strength_stats.h"
#include "game/tools/axe_rig.h"
#include "game/tools/spear_rig.h"

namespace {

using namespace farm_testing;
using Level = ToolLevelManager::ToolLevel;

constexpr const char* kAxeKey = "ToolLevel_Axe";
constexpr const char* kSpearKey = "ToolLevel_Runcing";
constexpr const char* kCanKey = "ToolLevel_Watering";

ToolLevelManager& Levels() { return *ToolLevelManager::Instance(); }

void StoreLevels(int axe, int spear, int can) {
  PlayerPrefs::SetInt(kAxeKey, axe);
  PlayerPrefs::SetInt(kSpearKey, spear);
  PlayerPrefs::SetInt(kCanKey, can);
  PlayerPrefs::Save();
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

  // The farm's level manager gone, and a fresh one on the same tools that has not had its
  // first frame yet.
  ToolLevelManager& ReplaceLevelManager() {
    Destroy(&Levels().gameObject());
    Step();
    EXPECT_EQ(ToolLevelManager::Instance(), nullptr);
    return *CreateGameObject("ToolLevelManager")->AddComponent<ToolLevelManager>([&](ToolLevelManager& m) {
      m.axeTool = axe;
      m.runcingTool = &Spear();
      m.wateringTool = &Can();
    });
  }
};

TEST_F(ToolLevelReadTest, AFirstRunIsAtLevelOneWithTheToolsOwnValues) {
  EXPECT_EQ(Levels().GetAxeLevel(), Level::Level1);
  EXPECT_EQ(Levels().GetRuncingLevel(), Level::Level1);
  EXPECT_EQ(Levels().GetWateringLevel(), Level::Level1);
  EXPECT_EQ(axe->GetDamage(), 1);
  EXPECT_FLOAT_EQ(axe->GetSwingCooldown(), 0.5f);
  EXPECT_FLOAT_EQ(Spear().GetTusukCooldown(), 0.5f);
  EXPECT_FLOAT_EQ(Can().GetSiramDuration(), 3);
  EXPECT_TRUE(log().Contains("[ToolLevelManager] Level dimuat — Axe:Level1, Runcing:Level1, Watering:Level1"));
  EXPECT_TRUE(log().Contains("[ToolLevelManager] Axe Level1: damage=1, cooldown=0,50s"));
  EXPECT_TRUE(log().Contains("[ToolLevelManager] Runcing Level1: tusukCooldown=0,50s"));
  EXPECT_TRUE(log().Contains("[ToolLevelManager] Watering Level1: siramDuration=3,00s"));
  EXPECT_TRUE(
      log().Contains("[ToolLevelManager] Semua level diterapkan — Axe:Level1, Runcing:Level1, Watering:Level1"));
}

// Each level as the store holds it, read back through the saver's load (which loads and
// applies, as the mode manager's first frame does).
TEST_F(ToolLevelReadTest, EachStoredLevelScalesTheToolsAndWithoutAManagerTheyKeepTheirOwn) {
  struct Case {
    int level;
    int damage;
    float cooldown;  // the axe's and the spear's
    float watering;
  };
  for (const Case c : {Case{2, 2, 0.5f / 1.5f, 2}, Case{3, 2, 0.25f, 1.5f}, Case{1, 1, 0.5f, 3}}) {
    StoreLevels(c.level, c.level, c.level);
    SaveManagerPrefs::Instance()->Load();
    EXPECT_EQ(axe->GetDamage(), c.damage) << c.level;
    EXPECT_EQ(blade->GetDamage(), c.damage) << "the blade deals the axe's damage";
    EXPECT_FLOAT_EQ(axe->GetSwingCooldown(), c.cooldown) << c.level;
    EXPECT_FLOAT_EQ(Spear().GetTusukCooldown(), c.cooldown) << c.level;
    EXPECT_FLOAT_EQ(Can().GetSiramDuration(), c.watering) << c.level;
  }
  StoreLevels(3, 3, 3);
  SaveManagerPrefs::Instance()->Load();
  Destroy(&Levels().gameObject());
  Step();
  EXPECT_EQ(ToolLevelManager::Instance(), nullptr);
  EXPECT_EQ(axe->GetDamage(), 1);
  EXPECT_FLOAT_EQ(axe->GetSwingCooldown(), 0.5f);
  EXPECT_FLOAT_EQ(Spear().GetTusukCooldown(), 0.5f);
  EXPECT_FLOAT_EQ(Can().GetSiramDuration(), 3);
}

// An axe of base damage 3: 3 × 1.5 = 4.5 rounds to the even 4, 3 × 2 = 6. The base values are
// taken once, before the first application, whichever first frame loads and applies first;
// loading and applying again any number of times gives the same values.
TEST_F(ToolLevelReadTest, AnAxeOfDamageThreeHitsForThreeFourAndSixHoweverOftenTheLevelsApply) {
  axe->damage = 3;
  axe->swingCooldown = 0.6f;
  for (const bool saverFirst : {true, false}) {
    StoreLevels(2, 3, 2);
    ToolLevelManager& levels = ReplaceLevelManager();
    if (saverFirst) SaveManagerPrefs::Instance()->Load();  // before the manager's first frame
    Step();
    SaveManagerPrefs::Instance()->Load();
    levels.LoadLevels();
    levels.ApplyAllLevels();
    EXPECT_EQ(levels.axeBaseDamage, 3) << saverFirst;
    EXPECT_EQ(axe->GetDamage(), 4) << saverFirst;
    EXPECT_FLOAT_EQ(axe->GetSwingCooldown(), 0.4f) << saverFirst;
    EXPECT_FLOAT_EQ(Spear().GetTusukCooldown(), 0.25f) << saverFirst;
    EXPECT_FLOAT_EQ(Can().GetSiramDuration(), 2) << saverFirst;
  }
  StoreLevels(1, 1, 1);
  SaveManagerPrefs::Instance()->Load();
  EXPECT_EQ(axe->GetDamage(), 3);
  StoreLevels(3, 1, 1);
  SaveManagerPrefs::Instance()->Load();
  EXPECT_EQ(axe->GetDamage(), 6);
  EXPECT_TRUE(log().Contains("[ToolLevelManager] Axe Level3: damage=6, cooldown=0,30s"));
}

TEST_F(ToolLevelReadTest, ASecondLevelManagerRemovesItsOwnObject) {
  ToolLevelManager& first = Levels();
  const Ref<GameObject> second(&CreateGameObject("ToolLevelManager2")->AddComponent<ToolLevelManager>()->gameObject());
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(ToolLevelManager::Instance(), &first);
}

// A tool the manager holds no reference to keeps its own values; the level is still loaded,
// saved and logged.
TEST_F(ToolLevelReadTest, AToolTheManagerDoesNotHoldKeepsItsOwnValues) {
  StoreLevels(3, 3, 3);
  ToolLevelManager& levels = ReplaceLevelManager();
  levels.axeTool = nullptr;
  log().Clear();
  Step();
  EXPECT_EQ(axe->GetDamage(), 1);
  EXPECT_FLOAT_EQ(Spear().GetTusukCooldown(), 0.25f);
  EXPECT_FALSE(log().ContainsPart("[ToolLevelManager] Axe "));
  EXPECT_TRUE(
      log().Contains("[ToolLevelManager] Semua level diterapkan — Axe:Level3, Runcing:Level3, Watering:Level3"));
}

TEST_F(ToolLevelReadTest, AtAxeLevelTwoFiveBlowsFellAHandPlacedTree) {
  Levels().UpgradeTool("axe");
  FaceObstacle("PohonLiar_1", 1.4f, 90);
  SwingTimes(4);
  EXPECT_EQ(Tree("PohonLiar_1").health, 2);
  EXPECT_FALSE(Tree("PohonLiar_1").IsFalling());
  Swing();
  EXPECT_TRUE(log().Contains("[DestructibleTree] PohonLiar_1 menerima 2 damage. Sisa health: 0"));
  EXPECT_TRUE(Tree("PohonLiar_1").IsFalling());
}

TEST_F(ToolLevelReadTest, AtWateringLevelTwoTheCanPoursForTwoSeconds) {
  Levels().UpgradeTool("Watering");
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

// "AXE" is the axe; an upgrade is stored at once and applied at once; at level 3 the level
// stays, is saved again, and the log says so instead of claiming an upgrade; an unknown name
// (the Indonesian word for the axe, too) only warns.
TEST_F(ToolLevelReadTest, UpgradesByNameAreStoredAndStopAtLevelThree) {
  log().Clear();
  Levels().UpgradeTool("AXE");
  EXPECT_EQ(Levels().GetAxeLevel(), Level::Level2);
  EXPECT_EQ(axe->GetDamage(), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(kAxeKey), 2);
  EXPECT_EQ(log().Lines(), (std::vector<std::string>{
                               "[ToolLevelManager] Axe Level2: damage=2, cooldown=0,33s",
                               "[ToolLevelManager] Level disimpan — Axe:Level2, Runcing:Level1, Watering:Level1",
                               "[ToolLevelManager] 'AXE' di-upgrade. Level baru disimpan.",
                           }));
  Levels().UpgradeTool("axe");
  EXPECT_EQ(Levels().GetAxeLevel(), Level::Level3);
  log().Clear();
  Levels().UpgradeTool("axe");
  EXPECT_EQ(Levels().GetAxeLevel(), Level::Level3);
  EXPECT_EQ(log().Lines(), (std::vector<std::string>{
                               "[ToolLevelManager] Level disimpan — Axe:Level3, Runcing:Level1, Watering:Level1",
                               "[ToolLevelManager] 'axe' sudah di level maksimal. Level disimpan.",
                           }));
  EXPECT_FALSE(log().ContainsPart("di-upgrade"));

  log().Clear();
  const int commits = rt().prefs().commitCount();
  Levels().UpgradeTool("kapak");
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[ToolLevelManager] UpgradeTool: nama alat tidak dikenal: 'kapak'"));
  EXPECT_EQ(log().Lines().size(), 1u);
  EXPECT_EQ(rt().prefs().commitCount(), commits) << "nothing saved";

  RestartAfterCrash();
  StartFarm();
  EXPECT_EQ(Levels().GetAxeLevel(), Level::Level3);
  EXPECT_EQ(Modes().axeObject->GetComponent<AxeTool>()->GetDamage(), 2);
}

// Pausing saves the levels (the manager itself and the small-values saver), twice pausing
// twice; resuming saves nothing.
TEST_F(ToolLevelReadTest, PausingSavesTheLevelsAndResumingDoesNot) {
  Levels().runcingLevel = Level::Level2;
  log().Clear();
  rt().SetApplicationPaused(true);
  EXPECT_EQ(PlayerPrefs::GetInt(kSpearKey), 2);
  rt().SetApplicationPaused(false);
  rt().SetApplicationPaused(true);
  EXPECT_EQ(log().Count("[ToolLevelManager] Level disimpan — Axe:Level1, Runcing:Level2, Watering:Level1"), 4);
  log().Clear();
  rt().SetApplicationPaused(false);
  EXPECT_EQ(log().CountPart("Level disimpan"), 0);
}

class ToolLevelStoreTest : public FarmTest {};

TEST_F(ToolLevelStoreTest, StoredLevelsOutOfRangeAreClamped) {
  StoreLevels(7, 0, -3);
  StartFarm();
  EXPECT_EQ(Levels().GetAxeLevel(), Level::Level3);
  EXPECT_EQ(Levels().GetRuncingLevel(), Level::Level1);
  EXPECT_EQ(Levels().GetWateringLevel(), Level::Level1);
  EXPECT_TRUE(log().Contains("[ToolLevelManager] Level dimuat — Axe:Level3, Runcing:Level1, Watering:Level1"));
  EXPECT_FLOAT_EQ(Modes().axeObject->GetComponent<AxeTool>()->GetSwingCooldown(), 0.25f);
}

// Paused before any component had its first frame: the stored levels are kept, not replaced by
// the defaults the fields hold until they are read.
TEST_F(ToolLevelStoreTest, APauseBeforeTheFirstFrameKeepsTheStoredLevels) {
  StoreLevels(3, 2, 2);
  RegisterGame(rt());
  rt().LoadSceneNow(kFarmScene);
  rt().SetApplicationPaused(true);
  RestartAfterCrash();
  EXPECT_EQ(PlayerPrefs::GetInt(kAxeKey), 3);
  EXPECT_EQ(PlayerPrefs::GetInt(kSpearKey), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(kCanKey), 2);
}

using SpearLevelTest = SpearTest;

TEST_F(SpearLevelTest, AtSpearLevelTwoABunchIsThrownHalfAgainAsHardAndSlowsTheWalkLess) {
  ToolLevelManager::Instance()->UpgradeTool("runcing");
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
