// Palms knocked over on the farm: the speed a "pohon" body needs, the fall away from what hit it
// under physics, one creak, one thud and one plot notice however often it is hit, the shrinking
// and removal, and the shared sound that moves from palm to palm.

#include "game/plantation/palm_tree_destructible.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/plantation/shared_tree_audio.h"
#include "game/tools/farm_rig.h"

namespace {

using namespace farm_testing;

class PalmTreeDestructibleTest : public FarmTest {
 protected:
  void SetUp() override { StartFarm(0.1f); }

  // The palm of a plot grown to its full height.
  PalmTreeGrowth& GrownOn(const std::string& plotId) {
    // The palm is watered as soon as it is planted, because a seedling without water waits without
    // limit and would not reach its full height here.
    PalmTreeGrowth& palm = PlantOn(plotId);
    palm.Siram();
    // The loop is bounded at 400 runs of 0.25 s, which is 100 s of simulated time. A palm that
    // does not finish by then fails the expectation below instead of hanging the test.
    for (int i = 0; i < 400 && !palm.IsGrowthComplete(); ++i) RunFor(0.25);
    EXPECT_TRUE(palm.IsGrowthComplete());
    return palm;
  }

  // Dereferences the component without a check, so the palm must carry a PalmTreeDestructible and
  // must not have been removed yet.
  static PalmTreeDestructible& Knock(const PalmTreeGrowth& palm) { return *palm.GetComponent<PalmTreeDestructible>(); }

  // A heavy body tagged "pohon" beside the palm's trunk, flying at it from the west.
  static GameObject& Log(const PalmTreeGrowth& palm, float speed) {
    GameObject* log = nullptr;
    {
      // The scope closes before the velocity is set, so tag, place, collider and body are all in
      // place by then.
      BuildScope build;
      log = CreateGameObject("Batang_Uji");
      log->SetTag("pohon");
      const Vector3 foot = palm.transform().position();
      // The box is 0.6 wide, so its near face starts 1.2 - 0.3 = 0.9 from the trunk's axis. At
      // speed 6 it covers that in 0.15 s, well within the 0.3 s the striking test runs. Gravity is
      // off, so it stays at height 1.5 on the way.
      log->transform().SetPosition({foot.x - 1.2f, 1.5f, foot.z});
      log->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {0.6f, 0.6f, 0.6f}; });
      log->AddComponent<Rigidbody>([](Rigidbody& rb) {
        rb.SetMass(80);
        rb.SetUseGravity(false);
      });
    }
    log->GetComponent<Rigidbody>()->SetVelocity({speed, 0, 0});
    return *log;
  }

  // A contact as the physics world reports it, from the palm's side.
  static Collision Contact(GameObject& other, float speed) {
    // Velocity and normal both point along +x, as for a body coming from the west. Only the other
    // object, the relative velocity and one contact normal are filled in; everything else keeps
    // its default.
    Collision c;
    c.gameObject = &other;
    c.relativeVelocity = {speed, 0, 0};
    ContactPoint point;
    point.normal = {1, 0, 0};
    c.contacts.push_back(point);
    return c;
  }

  // The history covers the whole run, so the result is a running total. A test that wants the
  // sounds of one knock has to compare against an earlier count.
  std::vector<PlayedSound> FromSharedSource(const std::string& clip) {
    std::vector<PlayedSound> found;
    for (const PlayedSound& sound : rt().System<AudioSystem>().history()) {
      if (sound.clip == clip && sound.sourceObject == "SharedTreeAudio") found.push_back(sound);
    }
    return found;
  }
};

TEST_F(PalmTreeDestructibleTest, ATaggedBodyAtTwoMetresASecondKnocksThePalmOverAndSlowerOrUntaggedDoesNot) {
  PalmTreeGrowth& palm = GrownOn("Plot_3");
  PalmTreeDestructible& knock = Knock(palm);
  EXPECT_TRUE(knock.rb->isKinematic()) << "a standing palm does not move";
  BuildScope build;
  GameObject* pohon = CreateGameObject("Pohon_Uji");
  pohon->SetTag("pohon");
  GameObject* rock = CreateGameObject("Batu_Uji");
  rock->SetTag("batu");
  struct Row {
    GameObject* other;
    float speed;
    bool falls;
  };
  // The row that knocks the palm over must come last, since a fall is not undone between rows. The
  // speeds 1.9 and 2.0 show that the limit itself counts as enough, and the rock at 9 shows that
  // speed without the tag does not.
  for (const Row& row : {Row{pohon, 1.9f, false}, Row{rock, 9.0f, false}, Row{pohon, 2.0f, true}}) {
    knock.OnCollisionEnter(Contact(*row.other, row.speed));
    EXPECT_EQ(knock.IsFalling(), row.falls) << row.other->name << " at " << row.speed;
  }
  EXPECT_TRUE(log().Contains("[PalmTreeDestructible] Tree_Plot_3 terkena collision dari Pohon_Uji!"));
  EXPECT_TRUE(log().Contains("[PalmTreeDestructible] Tree_Plot_3 DESTROYED!"));
  EXPECT_FALSE(knock.rb->isKinematic());
  EXPECT_TRUE(knock.rb->useGravity());
}

TEST_F(PalmTreeDestructibleTest, APalmStruckFallsAwayFromWhatHitItOnceAndIsRemovedAfterItShrinks) {
  PalmTreeGrowth& palm = GrownOn("Plot_3");
  PlotBehavior& plot = Plot("Plot_3");
  ASSERT_TRUE(plot.HasTree());
  const std::size_t creaks = FromSharedSource("crack").size();
  // This reference turns false once the object is destroyed. The plain `palm` reference cannot
  // tell, and must not be used after the removal.
  const Ref<GameObject> tree = &palm.gameObject();
  const Vector3 standing = palm.transform().position();
  Log(palm, 6);
  RunFor(0.3);
  ASSERT_TRUE(Knock(palm).IsFalling()) << "the body struck the trunk";
  EXPECT_FALSE(plot.HasTree()) << "the plot is free again";
  EXPECT_FALSE(palm.IsGrowing());
  EXPECT_EQ(FromSharedSource("crack").size(), creaks + 1);
  EXPECT_TRUE(FromSharedSource("thud").empty()) << "the thud comes 1.2 s after the knock";

  // A second blow while it falls changes nothing.
  Knock(palm).OnCollisionEnter(Contact(*GameObject::Find("Batang_Uji"), 8));
  Knock(palm).DestroyPalmTree();
  // This brings the run to 1.5 s. The body arrives by about 0.15 s, so the thud, 1.2 s after the
  // knock, falls by about 1.35 s and is already in the history.
  RunFor(1.2);
  EXPECT_GT(palm.transform().up().x, 0.3f) << "it tips east, away from the body that came from the west";
  EXPECT_GT(palm.transform().position().x, standing.x);
  EXPECT_EQ(FromSharedSource("crack").size(), creaks + 1);
  EXPECT_EQ(FromSharedSource("thud").size(), 1u);
  EXPECT_EQ(log().CountPart("[PalmTreeDestructible] Notified parent plot: Plot_3"), 1);
  EXPECT_EQ(log().CountPart(" DESTROYED!"), 1);

  RunFor(1);  // 2.5 s: shrinking
  EXPECT_TRUE(log().Contains("[PalmTreeDestructible] Tree_Plot_3 starting scale fade out"));
  EXPECT_TRUE(tree);
  RunFor(1.7);
  EXPECT_FALSE(tree) << "removed a little over four seconds after the knock";
  EXPECT_TRUE(log().Contains("[PalmTreeDestructible] Tree_Plot_3 scale fade complete - destroying"));
  EXPECT_EQ(FromSharedSource("thud").size(), 1u);
}

TEST_F(PalmTreeDestructibleTest, TheSharedSourceMovesToEachFallingPalmAndAPalmWithoutAPlotStillFalls) {
  PalmTreeGrowth& first = GrownOn("Plot_3");
  // Made straight from the plot's prefab and not through the plot, so this palm has no plot to
  // notify.
  GameObject* loose = Instantiate(Plot("Plot_1").treePrefab, {30, 0, 30});
  loose->name = "Tree_Liar";
  Step();
  SharedTreeAudio* audio = SharedTreeAudio::Instance();
  ASSERT_NE(audio, nullptr);
  Knock(first).DestroyPalmTree({1, 0, 0});
  EXPECT_EQ(audio->transform().position(), first.transform().position());
  // The first palm is still falling when the second one goes, so the source has to leave a fall
  // that is under way.
  RunFor(0.2);
  PalmTreeDestructible& second = *loose->GetComponent<PalmTreeDestructible>();
  second.fadeOutTime = second.destroyDelay;  // no wait before the shrinking
  second.DestroyPalmTree({0, 0, 1});
  EXPECT_EQ(audio->transform().position(), loose->transform().position());
  // No frame runs between the knock and this check, so with equal times the shrinking has to start
  // within the call itself.
  EXPECT_TRUE(log().Contains("[PalmTreeDestructible] Tree_Liar starting scale fade out"));
  EXPECT_EQ(log().CountPart("Notified parent plot"), 1) << "the loose palm frees no plot";
  const Ref<GameObject> gone = loose;
  RunFor(4.2);
  EXPECT_FALSE(gone);
  EXPECT_EQ(FromSharedSource("crack").size(), 2u);
}

}  // namespace
