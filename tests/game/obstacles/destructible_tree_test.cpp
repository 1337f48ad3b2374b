// Wild trees as the player fells them with the axe on the farm: chops, the fall away from the
// player by physics, the ripe palms a falling tree harvests, the fade and the removal.

#include <gtest/gtest.h>

#include "game/obstacles/spawned_object_tracker.h"
#include "game/plantation/palm_tree_destructible.h"
#include "game/tools/axe_rig.h"

namespace {

using namespace farm_testing;

// Counts the solid contacts that begin on its object, by the other body's object.
class ContactCounter : public Behaviour {
 public:
  std::string from;
  int entered = 0;
  void OnCollisionEnter(const Collision& collision) override {
    if (collision.gameObject && collision.gameObject->name == from) ++entered;
  }
};

class DestructibleTreeTest : public AxeTest {
 protected:
  // A palm of the field grown at `at`, ripe or still growing its fruit.
  PalmTreeGrowth& PalmAt(const Vector3& at, bool ripe) {
    GameObject* go = Instantiate(Plot("Plot_1").treePrefab, at);
    go->name = "Tree_Uji";
    auto& palm = *go->GetComponent<PalmTreeGrowth>();
    Step();
    palm.StartGrowing();
    if (ripe) {
      GrowRipe(palm);
    } else {
      palm.fruitGrowthDurationMin = palm.fruitGrowthDurationMax = 1;  // minutes: ripe well after the fall
      palm.Siram();
      for (int i = 0; i < 200 && !palm.IsGrowthComplete(); ++i) RunFor(0.5);
    }
    return palm;
  }

  void Fell(const std::string& tree, float fromYaw) {
    FaceObstacle(tree, 1.4f, fromYaw);
    SwingTimes(10);
    ASSERT_TRUE(Tree(tree).IsFalling());
  }
};

TEST_F(DestructibleTreeTest, TenChopsFellAWildTreeAwayFromThePlayerAndItIsGoneFiveSecondsLater) {
  struct Case {
    const char* tree;
    float fromYaw;
    Vector3 away;
  };
  for (const Case c : {Case{"PohonLiar_1", 90, {1, 0, 0}}, Case{"PohonLiar_2", 180, {0, 0, -1}}}) {
    SCOPED_TRACE(c.tree);
    const Ref<GameObject> tree(&Obstacle(c.tree));
    tree->GetComponent<SpawnedObjectTracker>()->objectId = "tree_7_0";
    const Ref<GameObject> bar(&Bar(c.tree)->gameObject());
    const Vector3 crown = tree->transform().Find("Daun")->position();
    FaceObstacle(c.tree, 1.4f, c.fromYaw);
    const std::size_t chops = Played("chop").size();
    SwingTimes(9);
    EXPECT_EQ(Played("chop").size() - chops, 9u);
    EXPECT_FALSE(Tree(c.tree).IsFalling());
    Swing();
    EXPECT_TRUE(log().Contains(std::string("[DestructibleTree] ") + c.tree + " tumbang!"));
    EXPECT_FALSE(tree->GetComponent<Rigidbody>()->isKinematic());

    RunFor(2);
    const Vector3 fell = tree->transform().Find("Daun")->position() - crown;
    EXPECT_GT(Vector3::Dot(fell, c.away), 2.0f) << "the crown came down the way the player looks";
    EXPECT_LT(fell.y, -1.8f);
    EXPECT_FALSE(bar) << "the bar faded with the tree's last blow";
    EXPECT_FALSE(log().ContainsPart("Object destroyed: tree_7_0")) << "told only at its removal";
    RunFor(3.1);
    EXPECT_FALSE(tree);
    EXPECT_TRUE(log().Contains("[SpawnedObjectTracker] Object destroyed: tree_7_0 (IsRock: False)"));
    log().Clear();
  }
  EXPECT_EQ(Played("crack").size(), 2u);
  EXPECT_FLOAT_EQ(Played("crack")[0].volume, 1) << "a tree's final blow plays at its full volume";
  EXPECT_EQ(MissionProgress("mission_tebang_pohon"), 2);
}

TEST_F(DestructibleTreeTest, AFallingTreeHarvestsARipePalmItStrikesOnceHoweverOftenItStrikes) {
  // North of PohonLiar_2 and a little aside: the crown strikes it glancing, bounces off and
  // strikes it again.
  PalmTreeGrowth& palm = PalmAt({5.9f, 0, 16.5f}, true);
  const int ripe = palm.GetActiveFruitCount();
  ASSERT_GT(ripe, 0);
  // A palm that stands however it is struck: the knock-down would lay it out of the second strike.
  Destroy(palm.GetComponent<palmgrove::PalmTreeDestructible>());
  Step();
  auto* counter = palm.transform().Find("Tree/Trunk")->gameObject().AddComponent<ContactCounter>([](ContactCounter& c) {
    c.from = "PohonLiar_2";
  });
  Tree("PohonLiar_2").showDebug = true;
  Fell("PohonLiar_2", 0);
  RunFor(3);

  EXPECT_GE(counter->entered, 2) << "the tree struck the palm twice";
  EXPECT_FALSE(palm.IsReadyToHarvest());
  EXPECT_EQ(static_cast<int>(Bunches().size()), ripe);
  EXPECT_EQ(log().Count("[DestructibleTree] Pohon rubuh mengenai pohon sawit Tree_Uji yang siap panen - harvesting "
                        "otomatis!"),
            1);
  EXPECT_EQ(log().CountPart("[PalmTreeGrowth] Dipanen "), 1);
  EXPECT_EQ(MissionProgress("mission_panen_buah"), 0) << "these bunches count for no mission";
}

TEST_F(DestructibleTreeTest, AnUnripePalmStruckIsNotHarvestedAndRipeningAfterwardsDoesNotCount) {
  PalmTreeGrowth& palm = PalmAt({5, 0, 12.4f}, false);
  ASSERT_FALSE(palm.IsReadyToHarvest());
  auto* counter = palm.transform().Find("Tree/Trunk")->gameObject().AddComponent<ContactCounter>([](ContactCounter& c) {
    c.from = "PohonLiar_2";
  });
  Tree("PohonLiar_2").showDebug = true;
  Fell("PohonLiar_2", 180);
  RunFor(2);
  ASSERT_GE(counter->entered, 1) << "the tree came down on the palm";
  for (int i = 0; i < 200 && !palm.IsReadyToHarvest(); ++i) RunFor(0.5);
  EXPECT_TRUE(palm.IsReadyToHarvest()) << "it ripened under the fallen tree and waits for the spear";
  EXPECT_TRUE(Bunches().empty());
  EXPECT_FALSE(log().ContainsPart("harvesting otomatis"));
}

TEST_F(DestructibleTreeTest, ChopsAfterTheFinalOneAreIgnored) {
  Fell("PohonLiar_1", 90);
  log().Clear();
  RunFor(0.25);
  Swing();
  EXPECT_FALSE(log().ContainsPart("menerima"));
  EXPECT_EQ(MissionProgress("mission_tebang_pohon"), 1);
}

}  // namespace
