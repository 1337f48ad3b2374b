// The tree blast: which terrain trees become dead trees, the force that throws them, and what
// it does without a terrain or with a template that cannot fall.

#include "game/extras/tree_explosion.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/terrain.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::TreeExplosion;

// Without the body the template still has its collider but cannot be pushed by a force, which is
// the case the blast has to refuse.
Template DeadTree(bool withBody = true) {
  return Template{"PohonMati", [withBody](GameObject& root) {
                    root.AddComponent<CapsuleCollider>([](CapsuleCollider& c) { c.center = {0, 1, 0}; });
                    if (withBody) root.AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetMass(200); });
                  }};
}

class TreeExplosionTest : public testing_support::RuntimeTest {
 protected:
  // A terrain of 100 m from (-50, 0, -50) with trees at the given distances east of the centre.
  Terrain& MakeTerrain(const std::vector<float>& eastOfCentre) {
    BuildScope build;
    GameObject* ground = CreateGameObject("Terrain");
    ground->transform().SetPosition({-50, 0, -50});
    auto* terrain = ground->AddComponent<Terrain>([](Terrain& t) { t.size = {100, 30, 100}; });
    std::vector<TreeInstance> trees;
    // Tree positions are fractions of the terrain's size. A distance of 10 gives (50 + 10) / 100 =
    // 0.6, which is 60 m from the edge at -50 and so x = 10. The 0.5 puts z at 0, in line with the
    // blast at the origin.
    for (float d : eastOfCentre) trees.push_back(TreeInstance{{(50 + d) / 100, 0, 0.5f}});
    terrain->SetTreeInstances(trees);
    return *terrain;
  }
  TreeExplosion& MakeBlast(bool withBody = true) {
    BuildScope build;
    return *CreateGameObject("Blast")->AddComponent<TreeExplosion>([&](TreeExplosion& e) {
      e.DeadReplace = DeadTree(withBody);
      // An empty object is enough, as the tests only look it up by name to see that the effect was
      // spawned.
      e.Explosion = Template{"Ledakan", [](GameObject&) {}};
    });
  }
  // The button is released in a frame of its own, so a second call counts as a new press and not
  // as one long hold.
  void PressFire1() {
    InputSystem& input = rt().System<InputSystem>();
    input.QueueMouseButton(MouseButton::Left, true);
    Step();
    input.QueueMouseButton(MouseButton::Left, false);
    Step();
  }
};

TEST_F(TreeExplosionTest, TreesNearerThanTheRangeBecomeDeadTreesAndTheRestStay) {
  // The range is 30 m and excludes its edge: 29.9 falls and 30 stays. The two that stay also keep
  // their order in the terrain's list.
  Terrain& terrain = MakeTerrain({10, 29.9f, 30, 45});
  MakeBlast();
  Step();
  PressFire1();
  const std::vector<GameObject*> dead = Runtime::Current().scene().FindAllByName("PohonMati(Clone)", false);
  EXPECT_EQ(dead.size(), 2u);
  ASSERT_EQ(terrain.treeInstances().size(), 2u);
  EXPECT_NEAR(terrain.TreeWorldPosition(terrain.treeInstances()[0]).x, 30, 1e-3f);
  EXPECT_NEAR(terrain.TreeWorldPosition(terrain.treeInstances()[1]).x, 45, 1e-3f);
  EXPECT_NE(GameObject::Find("Ledakan(Clone)"), nullptr);

  // Thrown away from the blast, turning no faster than 1 rad/s.
  for (GameObject* tree : dead) {
    auto* body = tree->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(body->maxAngularVelocity, 1);
    // The trees stand east of the blast, so being thrown away from it means a positive x.
    EXPECT_GT(body->velocity().x, 0.01f) << tree->transform().position().x;
  }
  // A second press finds nothing left in range.
  PressFire1();
  EXPECT_EQ(Runtime::Current().scene().FindAllByName("PohonMati(Clone)", false).size(), 2u);
  EXPECT_EQ(terrain.treeInstances().size(), 2u);
}

TEST_F(TreeExplosionTest, ATemplateWithoutABodyOrNoTerrainIsLoggedAndSkipped) {
  MakeBlast(false);
  Step();
  PressFire1();
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[TreeExplosion] No active terrain: no trees to blow up."));

  // Added after the blast has already started and fired once, so the terrain has to be looked up
  // at each press and not remembered from the first frame.
  Terrain& terrain = MakeTerrain({5, 6});
  PressFire1();
  EXPECT_TRUE(log().Has(LogLevel::Error, "[TreeExplosion] The dead-tree template has no Rigidbody: the trees stay."));
  EXPECT_EQ(terrain.treeInstances().size(), 2u);
  // A frame for pending destroys to finish: a copy made only to find that it has no body must not
  // be left standing among the trees.
  Step();
  EXPECT_TRUE(Runtime::Current().scene().FindAllByName("PohonMati(Clone)", false).empty());
}

}  // namespace
