// The rat on the farm: it comes out for loose bunches, takes as many as its size wants and runs
// them home to its burrow, where they count as stolen; hit with the axe it drops them (counted as
// saved) and runs; it never chases a bunch the player holds or has carried off, and it walks
// around the obstacles of the navigation mesh.

#include "game/plantation/tikus_hama.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/rigidbody.h"
#include "game/content/obstacle_templates.h"
#include "game/content/palm_templates.h"
#include "game/economy/game_performance_stats.h"
#include "game/tools/axe_hitbox.h"
#include "game/tools/axe_rig.h"
#include "game/tools/farm_rig.h"

namespace {

using namespace farm_testing;

// Sends the farm's rat through its round of states, from Hidden to HuntingFruit, PickingFruit,
// Fleeing and back to Hidden, and checks what happens to the bunches, the statistics and the
// mission on the way. A test lays out bunches first, lets the rat out at a chosen size, and then
// lets game time run until the state it waits for. Random spawning is off by default, so the rat
// moves only when told to. Counters are compared with their value before the hunt.
class TikusHamaTest : public FarmTest {
 protected:
  void SetUp() override {
    StartFarm();
    rat_ = GameObject::Find("Tikus")->GetComponent<TikusHama>();
    rat_->randomSpawnEnabled = false;
    // Equal bounds turn the random pause at a bunch into a fixed half second.
    rat_->minIdlePickDelaySeconds = rat_->maxIdlePickDelaySeconds = 0.5f;
  }

  TikusHama& Rat() { return *rat_; }
  static GamePerformanceStats& Stats() { return *GamePerformanceStats::Instance(); }

  // A loose bunch lying on the ground at (x, z).
  GameObject& BunchAt(float x, float z) {
    GameObject* bunch = Instantiate(FallenFruitTemplate(), {x, 0.13f, z});
    Step();
    return *bunch;
  }

  void LetOut(RatSizeOverride size) {
    // The size has to be set before the spawn, which draws the profile from it. At least one loose
    // bunch must also be lying about, or the rat stays Hidden and the assertion below fails.
    Rat().testSizeOverride = size;
    Rat().ForceSpawnForTest();
    ASSERT_EQ(Rat().GetState(), RatState::HuntingFruit);
  }

  // Runs until the rat is in `state`, at most `seconds`.
  bool RunUntil(RatState state, double seconds) {
    // The state is looked at every 0.1 s, so one that lasts less than that can be missed; the
    // pause at a bunch must be longer.
    for (double t = 0; t < seconds; t += 0.1) {
      if (Rat().GetState() == state) return true;
      RunFor(0.1);
    }
    return Rat().GetState() == state;
  }

  void HitWithTheAxe() {
    Collider* blade = FindObjectOfType<AxeHitbox>()->GetComponent<Collider>();
    // Calling the handler with the blade's collider makes the hit independent of aim, reach and
    // the timing of a swing.
    Rat().OnTriggerEnter(*blade);
  }

  TikusHama* rat_ = nullptr;
};

TEST_F(TikusHamaTest, EachSizeWantsItsCountAndTheTiersScaleIsTheRatsScale) {
  // One bunch serves all the spawns, because no time runs between letting the rat out and hiding
  // it again, so it is never taken.
  BunchAt(-20, 12);
  struct Row {
    RatSizeOverride size;
    int least, most;
    float scale, speed;
  };
  for (const Row& row : {Row{RatSizeOverride::Small, 1, 1, 0.5f, 5.075f}, Row{RatSizeOverride::Medium, 2, 3, 1, 3.5f},
                         Row{RatSizeOverride::Large, 4, 7, 2, 4.025f}}) {
    std::set<int> counts;
    // Enough draws to see each count: if the four counts of a large rat are equally likely, the
    // chance of missing one in 80 draws is below one in a billion.
    for (int i = 0; i < 80; ++i) {
      LetOut(row.size);
      counts.insert(Rat().targetStealCount);
      // Were the scale multiplied, the second small spawn would already stand at 0.25.
      EXPECT_FLOAT_EQ(Rat().transform().localScale().x, row.scale) << "set, not multiplied";
      EXPECT_NEAR(Rat().currentMoveSpeed, row.speed, 1e-4f);
      Rat().EnterHiddenState();
    }
    EXPECT_EQ(*counts.begin(), row.least);
    EXPECT_EQ(*counts.rbegin(), row.most);
    // With both ends seen, the number of different values shows that there are no gaps: 4 to 7
    // must give 7 - 4 + 1 = 4.
    EXPECT_EQ(static_cast<int>(counts.size()), row.most - row.least + 1);
  }
  EXPECT_TRUE(log().Contains("[TikusHama] Profile: Small | scale 0,5 | speed 5,08 | target curi 1"));
  EXPECT_TRUE(log().Contains("[TikusHama] Profile: Large | scale 2 | speed 4,03 | target curi 7"));
}

TEST_F(TikusHamaTest, ASmallRatRunsToABunchTakesItAndItIsLostAtTheBurrow) {
  GameObject& bunch = BunchAt(-18, 20);
  // The reference turns empty once the bunch is destroyed, so it can be asked after the plain C++
  // reference is no longer usable.
  const Ref<GameObject> gone = &bunch;
  const int stolen = Stats().totalTikusBerhasilMalingBuah;
  LetOut(RatSizeOverride::Small);
  EXPECT_TRUE(log().Contains("[TikusHama] Tikus muncul dan menuju buah."));
  ASSERT_TRUE(RunUntil(RatState::PickingFruit, 10)) << "it reached the bunch";
  EXPECT_FALSE(Rat().animator->GetBool("run")) << "it stands still while it waits";
  ASSERT_TRUE(RunUntil(RatState::Fleeing, 2));
  EXPECT_EQ(Rat().CarriedCount(), 1);
  EXPECT_EQ(bunch.transform().parent(), Rat().carryPoint.get());
  // Bunches are looked for by the tag "buah", so a carried one loses it and gets it back when
  // dropped.
  EXPECT_EQ(bunch.tag(), "Untagged");
  EXPECT_TRUE(log().Contains("[TikusHama] Buah ke-1 berhasil diambil dan ditumpuk."));
  EXPECT_TRUE(log().Contains("[TikusHama] Membawa buah dan kabur ke titik aman."));
  ASSERT_TRUE(RunUntil(RatState::Hidden, 15));
  Step();
  EXPECT_FALSE(gone);
  EXPECT_EQ(Stats().totalTikusBerhasilMalingBuah, stolen + 1);
}

TEST_F(TikusHamaTest, ARatThatFindsNoMoreFleesWithWhatItHasAndBothCountAsStolen) {
  BunchAt(-18, 18);
  BunchAt(-17, 21);
  const int stolen = Stats().totalTikusBerhasilMalingBuah;
  LetOut(RatSizeOverride::Medium);
  // Set after the spawn, which draws a target of its own. Wanting three where only two lie forces
  // one search that finds nothing.
  Rat().targetStealCount = 3;
  ASSERT_TRUE(RunUntil(RatState::Fleeing, 25));
  EXPECT_EQ(Rat().CarriedCount(), 2) << "went back for the second before giving up on a third";
  ASSERT_TRUE(RunUntil(RatState::Hidden, 15));
  EXPECT_EQ(Stats().totalTikusBerhasilMalingBuah, stolen + 2);
}

TEST_F(TikusHamaTest, AHitDropsWhatTheRatCarriesCountsItSavedAndSendsItHomeAtDoubleSpeed) {
  std::vector<Ref<GameObject>> bunches;
  for (int i = 0; i < 4; ++i) bunches.emplace_back(&BunchAt(-18 + 0.6f * static_cast<float>(i), 18));
  const int saved = Stats().totalBerhasilCegahTikusAmbilBuah;
  const int chased = MissionProgress("mission_usir_tikus");
  LetOut(RatSizeOverride::Large);
  // A target of seven with four bunches about keeps the rat hunting when it holds three, so the
  // hit finds it loaded and not yet on its way home.
  Rat().targetStealCount = 7;
  for (int i = 0; i < 300 && Rat().CarriedCount() < 3; ++i) RunFor(0.1);
  ASSERT_EQ(Rat().CarriedCount(), 3);
  const float speed = Rat().currentMoveSpeed;

  HitWithTheAxe();
  EXPECT_EQ(Rat().GetState(), RatState::Fleeing);
  EXPECT_EQ(Rat().CarriedCount(), 0);
  // Each bunch counts as saved, so this rises by three, while the mission counts the chased rat
  // once.
  EXPECT_EQ(Stats().totalBerhasilCegahTikusAmbilBuah, saved + 3);
  EXPECT_EQ(MissionProgress("mission_usir_tikus"), chased + 1);
  EXPECT_FLOAT_EQ(Rat().currentMoveSpeed, 2 * speed);
  EXPECT_TRUE(log().Contains("[TikusHama] Tikus terkena pukul dan langsung kabur."));
  int dropped = 0;
  for (const Ref<GameObject>& bunch : bunches) {
    // Leaves out bunches that are destroyed or still hang on a parent, so only those lying free
    // are counted.
    if (!bunch || bunch->transform().parent()) continue;
    const auto* body = bunch->GetComponent<Rigidbody>();
    if (!body->isKinematic() && body->useGravity() && bunch->CompareTag("buah")) ++dropped;
  }
  EXPECT_EQ(dropped, 4) << "three dropped with physics, one never taken";

  HitWithTheAxe();  // running home empty-handed: nothing more
  EXPECT_EQ(MissionProgress("mission_usir_tikus"), chased + 1);
  // Still twice the first speed: a second doubling would give four times.
  EXPECT_FLOAT_EQ(Rat().currentMoveSpeed, 2 * speed);
  RunFor(2);
  for (const Ref<GameObject>& bunch : bunches) {
    EXPECT_LT(bunch->transform().position().y, 0.8f) << "fallen in a heap, none left in the air";
  }
}

TEST_F(TikusHamaTest, AHitDuringThePauseEndsThePickWithoutTheBunch) {
  GameObject& bunch = BunchAt(-18, 18);
  // Set before the rat comes out, so that the hit falls well inside the pause. The 2.5 s that
  // follow outlast it, and a pick that had not been called off would show.
  Rat().minIdlePickDelaySeconds = Rat().maxIdlePickDelaySeconds = 2;
  LetOut(RatSizeOverride::Small);
  ASSERT_TRUE(RunUntil(RatState::PickingFruit, 10));
  HitWithTheAxe();
  RunFor(2.5);
  EXPECT_EQ(bunch.tag(), "buah");
  EXPECT_EQ(bunch.transform().parent(), nullptr);
  EXPECT_EQ(Rat().CarriedCount(), 0);
}

TEST_F(TikusHamaTest, ABunchThePlayerHoldsIsNeverTakenAndOneCarriedOffEndsTheHunt) {
  GameObject& bunch = BunchAt(-18, 18);
  Rat().minIdlePickDelaySeconds = Rat().maxIdlePickDelaySeconds = 2;
  LetOut(RatSizeOverride::Small);
  ASSERT_TRUE(RunUntil(RatState::PickingFruit, 10));
  // The player picks it up under the rat's nose: in the hand it hangs below the player.
  bunch.transform().SetParent(&Eye(), true);
  // Longer than the whole pause, so the moment of taking passes while the bunch is in the player's
  // hand.
  RunFor(2.5);
  EXPECT_EQ(bunch.transform().parent(), &Eye()) << "not taken from the player's hand";
  EXPECT_EQ(Rat().CarriedCount(), 0);
  EXPECT_TRUE(RunUntil(RatState::Hidden, 15)) << "no other bunch: it gave up and went home";

  // Out again for a bunch that the player carries off while the rat runs for it.
  bunch.transform().SetParent(nullptr, true);
  // The same bunch goes back to its old place, free of the player, so that the rat has a target
  // again.
  bunch.transform().SetPosition({-18, 0.13f, 18});
  LetOut(RatSizeOverride::Small);
  // At the small rat's 5.075 m/s this is about 1.5 m of running, so the bunch vanishes in the
  // middle of the hunt.
  RunFor(0.3);
  bunch.transform().SetParent(&Eye(), true);
  EXPECT_TRUE(RunUntil(RatState::Hidden, 15)) << "it does not hunt for ever";
  EXPECT_EQ(bunch.transform().parent(), &Eye());
}

TEST_F(TikusHamaTest, WithoutAnEscapePointWhatTheRatCarriedFallsWithPhysics) {
  GameObject& bunch = BunchAt(-18, 18);
  Rat().escapePoint = nullptr;
  LetOut(RatSizeOverride::Medium);
  // One bunch is enough to make the rat flee, and with nowhere to run it has to let go of it
  // before hiding.
  Rat().targetStealCount = 1;
  ASSERT_TRUE(RunUntil(RatState::Hidden, 15));
  EXPECT_EQ(bunch.transform().parent(), nullptr);
  EXPECT_EQ(bunch.tag(), "buah");
  EXPECT_FALSE(bunch.GetComponent<Rigidbody>()->isKinematic()) << "no bunch left hanging in the air";
  RunFor(1);
  EXPECT_LT(bunch.transform().position().y, 0.3f);
}

TEST_F(TikusHamaTest, TheRatComesOutOnlyWhenItsTimedChecksRun) {
  BunchAt(-18, 18);
  Rat().minSpawnDelaySeconds = Rat().maxSpawnDelaySeconds = 1;
  // With a chance of 1 and a fixed delay of 1 s, a check that is allowed to run always brings the
  // rat out.
  Rat().spawnChancePerCheck = 1;
  Rat().SetEnabled(false);  // the loop starts again with the new delays
  Rat().SetEnabled(true);
  RunFor(3);
  EXPECT_EQ(Rat().GetState(), RatState::Hidden) << "the checks are off";
  Rat().randomSpawnEnabled = true;
  // Just over one delay, so at least one check falls within it. The switch takes effect in the
  // running loop, without another restart.
  RunFor(1.2);
  EXPECT_NE(Rat().GetState(), RatState::Hidden);
}

TEST_F(TikusHamaTest, WithoutBunchesTheRatStaysHiddenAndATestSpawnSaysWhy) {
  // Called directly, since LetOut would insist on a hunt that cannot begin here.
  Rat().ForceSpawnForTest();
  EXPECT_EQ(Rat().GetState(), RatState::Hidden);
  EXPECT_TRUE(log().Contains("[TikusHama] Test spawn gagal: tidak ada buah aktif dengan tag buah."));
}

// The rat on the farm's real navigation mesh, with a rock carved in between it and a bunch.
TEST_F(TikusHamaTest, TheRatRunsAroundARockOnTheNavigationMesh) {
  // Rat, rock and bunch share x = -18 at z = 11, 15 and 19, so a straight run would pass through
  // the rock's centre.
  GameObject* rock = Instantiate(RockTemplate(), {-18, 0, 15});
  Step();
  GameObject& bunch = BunchAt(-18, 19);
  Rat().transform().SetPosition({-18, 0, 11});
  LetOut(RatSizeOverride::Medium);
  Rat().targetStealCount = 1;
  const Vector3 centre = rock->transform().position();
  float closest = 100;
  // Looks every 0.05 s for at most 5 s. At the medium rat's 3.5 m/s that is a sample every 0.18 m
  // or so, close enough to catch its nearest approach.
  for (int i = 0; i < 100 && Rat().GetState() == RatState::HuntingFruit; ++i) {
    RunFor(0.05);
    Vector3 offset = Rat().transform().position() - centre;
    // Height is dropped, so only the distance along the ground counts.
    offset.y = 0;
    closest = std::min(closest, offset.magnitude());
  }
  EXPECT_EQ(Rat().GetState(), RatState::PickingFruit) << "it reached the bunch";
  EXPECT_GT(closest, 0.55f) << "never through the rock";
  EXPECT_NEAR(Rat().transform().position().z, bunch.transform().position().z, 1.3f);
}

// The player at the keyboard: in axe mode, standing over the rat while it waits at a bunch,
// looking down at it, one swing of the axe.
class RatAndAxeTest : public AxeTest {};

TEST_F(RatAndAxeTest, ASwingOfTheAxeAtTheRatSendsItHome) {
  auto* rat = GameObject::Find("Tikus")->GetComponent<TikusHama>();
  rat->randomSpawnEnabled = false;
  // This fixture does not prepare the rat, so that is done here; a pause of 4 s keeps it in place
  // while the player is moved up and swings.
  rat->minIdlePickDelaySeconds = rat->maxIdlePickDelaySeconds = 4;
  Instantiate(FallenFruitTemplate(), {-18, 0.13f, 18});
  Step();
  const int chased = MissionProgress("mission_usir_tikus");
  rat->testSizeOverride = RatSizeOverride::Medium;
  rat->ForceSpawnForTest();
  for (int i = 0; i < 100 && rat->GetState() != RatState::PickingFruit; ++i) RunFor(0.1);
  ASSERT_EQ(rat->GetState(), RatState::PickingFruit);
  const Vector3 at = rat->transform().position();
  PlacePlayer(at.x, at.z - 1.0f);
  LookDown(50);
  // Here the hit has to come from the swing itself, with the player 1 m from the rat, and not from
  // a call to the handler.
  Swing();
  EXPECT_EQ(rat->GetState(), RatState::Fleeing);
  EXPECT_EQ(MissionProgress("mission_usir_tikus"), chased + 1);
  EXPECT_TRUE(log().Contains("[TikusHama] Tikus terkena pukul dan langsung kabur."));
}

}  // namespace
