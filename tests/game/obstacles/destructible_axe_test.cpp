// Rocks as the player clears them with the axe on the farm: blows with their sounds and
// squash, the final blow with its debris, the fall away from the player by physics, the fade,
// the removal, the mission and the spawner's record.

#include <gtest/gtest.h>

#include "game/content/obstacle_templates.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/obstacles/spawned_object_data.h"
#include "game/obstacles/spawned_object_tracker.h"
#include "game/tools/axe_rig.h"
#include "game/tools/tool_level_manager.h"

namespace {

using namespace farm_testing;

// Most cases use the farm's own Batu_1 and Batu_2; RockAhead adds a rock where settings must be in
// place before its first frame.
class DestructibleAxeTest : public AxeTest {
 protected:
  // The fill's x scale is the health left as a share of the maximum, so 9 of 10 must read 0.9.
  static void ExpectFillOf(const HealthBarSprite& bar, float share) {
    const Transform* fill = bar.transform().Find("Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_NEAR(fill->localScale().x, share, 1e-5f);
  }

  // A rock from the game's template in the open, 1.6 m ahead of a player placed at kOpen;
  // `setup` runs before its first frame.
  GameObject& RockAhead(const std::function<void(GameObject&)>& setup = {}) {
    PlacePlayer(kOpen.x, kOpen.z);
    GameObject* rock = nullptr;
    {
      // The inner block ends the build scope before Step, so the name and the setup are complete
      // when the rock's first frame runs.
      BuildScope build;
      rock = Instantiate(RockTemplate(), kAhead);
      rock->name = "BatuUji";
      if (setup) setup(*rock);
    }
    Step();
    return *rock;
  }

  // The spawner with one listed obstacle of that id.
  static RandomSpawnManager& SpawnerListing(GameObject& obstacle, const std::string& id) {
    // In place of the farm's own spawner, which would scatter its field over this one's list.
    if (RandomSpawnManager* farm = RandomSpawnManager::Instance()) {
      Destroy(&farm->gameObject());
      // Destruction takes effect with a frame, so one is run before the replacement is created.
      // Being static, this helper steps the current runtime itself.
      Runtime::Current().Step(1.0 / 60.0);
    }
    auto* spawner = CreateGameObject("RandomSpawnManager")->AddComponent<RandomSpawnManager>();
    SpawnedObjectInfo info;
    info.objectId = id;
    info.gameObject = &obstacle;
    info.isRock = true;
    // Nothing was really spawned, so the list and the active count are filled by hand and must
    // agree: one entry, count 1.
    spawner->spawnedObjects.push_back(info);
    spawner->activeObjectCount = 1;
    return *spawner;
  }
};

TEST_F(DestructibleAxeTest, TenBlowsOfDamageOneFellAHandPlacedRockAwayFromThePlayer) {
  struct Case {
    const char* rock;
    float fromYaw;
    Vector3 away;  // the player's view across the ground
  };
  // Two yaws with different expected directions, +z at 0 degrees and +x at 90, show that the fall
  // follows the player's view and not a fixed axis.
  for (const Case c : {Case{"Batu_1", 0, {0, 0, 1}}, Case{"Batu_2", 90, {1, 0, 0}}}) {
    SCOPED_TRACE(c.rock);
    FaceObstacle(c.rock, 1.5f, c.fromYaw, 35);
    const Ref<Rigidbody> body(Obstacle(c.rock).GetComponent<Rigidbody>());
    SwingTimes(9);
    EXPECT_EQ(Rock(c.rock).health, 1);
    EXPECT_FALSE(Rock(c.rock).IsFalling());
    // The body stays kinematic until the final blow, so blows alone cannot push the rock about.
    EXPECT_TRUE(body->isKinematic());

    const Vector3 start = Obstacle(c.rock).transform().position();
    Swing();
    EXPECT_TRUE(Rock(c.rock).IsFalling());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(log().Contains(std::string("[DestructibleAxe] ") + c.rock + " jatuh/terhancur!"));
    RunFor(1);
    const Vector3 moved = Obstacle(c.rock).transform().position() - start;
    const float away = Vector3::Dot(moved, c.away);
    EXPECT_GT(away, 0.15f) << "it went the way the player looks";
    // The cross product with up gives the sideways axis; drift along it must stay smaller than the
    // movement away from the player.
    EXPECT_LT(std::fabs(Vector3::Dot(moved, Vector3::Cross(Vector3::up(), c.away))), away);
    // With the second above this makes 6 s, past the removal at 5 s, so the first rock is gone
    // before the next case begins.
    RunFor(5);
  }
  EXPECT_EQ(MissionProgress("mission_hancurkan_batu"), 2);
}

TEST_F(DestructibleAxeTest, ItsBarPopsUpAtTheFirstBlowPulsesAtTheNextAndHidesFiveSecondsAfterTheLast) {
  FaceObstacle("Batu_1", 1.5f, 0, 35);
  HealthBarSprite& bar = *Bar("Batu_1");
  const DestructibleAxe& rock = Rock("Batu_1");
  const auto scale = [&] { return bar.transform().localScale().x; };
  // Stops on the frame in which the blow lands, since the scale right at that moment is what is
  // checked. The 40-frame limit keeps a missed blow from looping for good.
  const auto untilHealth = [&](int health) {
    for (int i = 0; i < 40 && rock.health > health; ++i) Step();
  };
  EXPECT_FALSE(bar.IsVisible());
  Click();
  untilHealth(9);
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_LT(scale(), 0.5f) << "popping up from nothing, without a pulse";
  // Long enough for the pop-up to finish, so the next blow finds the bar at scale 1 and its pulse
  // can be told apart from the growth.
  RunFor(0.6);
  EXPECT_FLOAT_EQ(scale(), 1);
  ExpectFillOf(bar, 0.9f);

  Click();
  untilHealth(8);
  EXPECT_FLOAT_EQ(scale(), 1.2f) << "the second blow pulses it";
  RunFor(0.3);
  EXPECT_FLOAT_EQ(scale(), 1);
  RunFor(4.5);  // 4.8 s after the last blow
  EXPECT_TRUE(bar.IsVisible());
  // 4.8 + 0.6 = 5.4 s after the last blow, past the five seconds of showing plus the time the bar
  // takes to shrink to 0.
  RunFor(0.6);
  EXPECT_FALSE(bar.IsVisible());
  EXPECT_EQ(scale(), 0);
}

TEST_F(DestructibleAxeTest, EachBlowSoundsTheFinalOneCracksAndTheFallThudsASecondAndAHalfLater) {
  FaceObstacle("Batu_1", 1.5f, 0, 35);
  SwingTimes(10);
  const auto hits = Played("stone");
  // Ten swings but nine of these sounds: the final blow plays the crack instead.
  ASSERT_EQ(hits.size(), 9u);
  for (const PlayedSound& hit : hits) {
    EXPECT_FLOAT_EQ(hit.volume, 0.8f);
    EXPECT_GE(hit.pitch, 0.9f);
    EXPECT_LE(hit.pitch, 1.1f);
  }
  const auto cracks = Played("crack");
  ASSERT_EQ(cracks.size(), 1u);
  EXPECT_FLOAT_EQ(cracks[0].volume, 0.5f) << "a rock's final blow plays at half its volume";
  EXPECT_FLOAT_EQ(cracks[0].pitch, 1);
  EXPECT_TRUE(Played("thud").empty());
  RunFor(1.5);
  const auto thuds = Played("thud");
  ASSERT_EQ(thuds.size(), 1u);
  // Measured from the crack's own time stamp, because the last swing goes on for a while after its
  // blow lands. The tolerance is about three frames at 60 per second.
  EXPECT_NEAR(thuds[0].realTime - cracks[0].realTime, 1.5, 0.05);
}

TEST_F(DestructibleAxeTest, ARockWithItsDestroyEffectThrowsDebrisShrinksAndIsRemovedAtFiveSeconds) {
  FaceObstacle("Batu_1", 1.5f, 0, 35);
  // This reference turns false once the rock is destroyed, which is how the removal is observed
  // below.
  const Ref<GameObject> rock(&Obstacle("Batu_1"));
  ASSERT_NE(rock->GetComponent<SpawnedObjectTracker>(), nullptr) << "the farm's rocks carry their tracker";
  // A rock placed by hand has no spawner to give it an id, so one is set here to recognise the
  // tracker's log line.
  rock->GetComponent<SpawnedObjectTracker>()->objectId = "rock_7_0";
  SwingTimes(9);
  Swing();
  const ParticleSystem* debris = Rock("Batu_1").destroyEffect.get();
  ASSERT_NE(debris, nullptr);
  EXPECT_TRUE(debris->gameObject().activeInHierarchy());
  EXPECT_GT(debris->particleCount(), 0);
  EXPECT_TRUE(log().Contains("[SpawnedObjectTracker] Object destroyed: rock_7_0 (IsRock: True)"));

  const Vector3 size = rock->transform().localScale();
  // The clock starts at the blow, not at the end of the swing. The waits add up to 4.8 s, and the
  // rest of the last swing carries the time past 5 s.
  RunFor(4.4);
  ASSERT_TRUE(rock);
  EXPECT_LT(rock->transform().localScale().x, size.x) << "shrinking in its last second";
  RunFor(0.4);
  EXPECT_FALSE(rock) << "removed 5 s after the final blow";
}

// A rock without a destroy effect used to stay in the scene, invisible, with its body.
TEST_F(DestructibleAxeTest, ARockWithoutADestroyEffectIsRemovedAtTheEndOfItsFade) {
  FaceObstacle("Batu_1", 1.5f, 0, 35);
  const Ref<GameObject> rock(&Obstacle("Batu_1"));
  // Cleared on this rock alone, before the first blow, so that the removal cannot hang on the
  // effect.
  Rock("Batu_1").destroyEffect.reset();
  SwingTimes(10);
  EXPECT_FALSE(log().ContainsPart("Destroy effect dimainkan"));
  RunFor(4.3);
  ASSERT_TRUE(rock);
  RunFor(0.5);
  EXPECT_FALSE(rock);
  EXPECT_EQ(GameObject::Find("Batu_1"), nullptr);
  EXPECT_NE(GameObject::Find("Batu_2"), nullptr) << "the other rock stays";
}

TEST_F(DestructibleAxeTest, TheRockTagOrTheSpawnRecordDecidesWhetherAFallenRockCountsAsARock) {
  struct Case {
    const char* tag;
    bool spawnedAsRock;
    int counted;
  };
  int expected = 0;
  // The counter runs on across the cases, so the expected totals are 1, 1, 2 and 3. A tag of Batu
  // or Stone is enough by itself; an untagged rock counts only when its spawn record says it is
  // one.
  for (const Case c :
       {Case{"Batu", false, 1}, Case{"Untagged", false, 0}, Case{"Untagged", true, 1}, Case{"Stone", false, 1}}) {
    GameObject& rock = RockAhead([&](GameObject& go) {
      go.SetTag(c.tag);
      if (c.spawnedAsRock) go.AddComponent<SpawnedObjectData>([](SpawnedObjectData& d) { d.isRock = true; });
    });
    // Ten damage at once uses up the full health, so the rock falls without a swing and the
    // mission is told within the call.
    rock.GetComponent<DestructibleAxe>()->TakeDamage(10);
    expected += c.counted;
    EXPECT_EQ(MissionProgress("mission_hancurkan_batu"), expected) << c.tag << " " << c.spawnedAsRock;
    // Cleared away before the next case, which puts its rock on the same spot.
    Destroy(&rock);
    Step();
  }
}

TEST_F(DestructibleAxeTest, ASpawnedRockKeepsItsHealthAndItsEndReachesTheSpawnerOnce) {
  GameObject& rock = RockAhead([](GameObject& go) {
    // Set before the first frame, so that 3 is taken as the maximum. Initialize is later given 10,
    // and both components must still report 3.
    go.GetComponent<DestructibleAxe>()->health = 3;
    go.AddComponent<SpawnedObjectData>();
  });
  auto* data = rock.GetComponent<SpawnedObjectData>();
  data->Initialize("rock_-42_0", kRockTemplate, true, kAhead, Quaternion::identity(), Vector3::one(), 10);
  EXPECT_FLOAT_EQ(data->MaxHealth(), 3);
  // The id must match the one given to Initialize, or the spawner could not find its entry when
  // the rock ends.
  RandomSpawnManager& spawner = SpawnerListing(rock, "rock_-42_0");
  Step();

  auto* destructible = rock.GetComponent<DestructibleAxe>();
  EXPECT_EQ(destructible->MaxHealth(), 3) << "a spawned obstacle keeps its template's health";
  destructible->TakeDamage(2);
  EXPECT_FLOAT_EQ(data->CurrentHealth(), 1);
  EXPECT_FALSE(data->isDestroyed);
  // Health is not held at zero: 3 - 2 = 1, then 1 - 2 = -1, and the spawn record mirrors the
  // negative value.
  destructible->TakeDamage(2);
  EXPECT_TRUE(log().Contains("[DestructibleAxe] BatuUji menerima 2 damage. Sisa health: -1"));
  EXPECT_TRUE(destructible->IsFalling());
  EXPECT_FLOAT_EQ(data->CurrentHealth(), -1);
  EXPECT_TRUE(data->isDestroyed);
  EXPECT_TRUE(spawner.spawnedObjects.empty());
  EXPECT_TRUE(spawner.destroyedObjectIds.contains("rock_-42_0"));
  EXPECT_EQ(spawner.activeObjectCount, 0);

  // The earlier blows logged "menerima" as well, so the log is emptied to make its absence
  // meaningful.
  log().Clear();
  destructible->TakeDamage(2);
  EXPECT_FALSE(log().ContainsPart("menerima")) << "a falling rock takes no more blows";
  EXPECT_EQ(MissionProgress("mission_hancurkan_batu"), 1);
}

TEST_F(DestructibleAxeTest, ABlowDuringASquashSquashesAgainFromWhereItIsAndSpringsBackToItsSize) {
  // At level 3 swings come 0.25 s apart, within a squash of 0.3 s.
  ToolLevelManager::Instance()->UpgradeTool("axe");
  // The second upgrade brings the axe to level 3, where a blow takes 2 health: 10, 8, 6.
  ToolLevelManager::Instance()->UpgradeTool("axe");
  FaceObstacle("Batu_1", 1.5f, 0, 35);
  const Transform& rock = Obstacle("Batu_1").transform();
  const DestructibleAxe& destructible = Rock("Batu_1");
  const float size = destructible.OriginalScale().x;
  Click();
  RunFor(0.24);
  Input().QueueMouseButton(MouseButton::Left, true);
  // Frame by frame until the second blow has landed: the scale it starts its squash from.
  float atSecondBlow = 0;
  // The scale is read before each frame, so when the loop ends it holds the value from just before
  // the second blow. The release is queued after the first frame, which makes the press a single
  // click.
  for (int i = 0; i < 30 && destructible.health > 6; ++i) {
    atSecondBlow = rock.localScale().x;
    Step();
    Input().QueueMouseButton(MouseButton::Left, false);
  }
  ASSERT_EQ(destructible.health, 6) << "two blows of damage 2";
  // The squash bottoms out at 0.85 of the size. The margins rule out both ends, the bottom and the
  // full size, so the second blow is known to have landed during the spring back.
  EXPECT_GT(atSecondBlow, size * 0.85f + 1e-3f) << "the first squash was springing back";
  EXPECT_LT(atSecondBlow, size - 1e-3f);
  Step();
  EXPECT_LT(rock.localScale().x, atSecondBlow) << "squashed again from where it was";
  RunFor(0.35);
  // Compared exactly: the spring back must end at the stored original size, not at the scale where
  // the second squash began, or repeated blows would shrink the rock for good.
  EXPECT_EQ(rock.localScale().x, size);
}

TEST_F(DestructibleAxeTest, ARockWithoutABodyGetsAKinematicOneAndWithoutABarItIsToldSo) {
  PlacePlayer(kOpen.x, kOpen.z);
  GameObject* rock = CreateGameObject("BatuPolos");
  rock->transform().SetPosition(kAhead);
  rock->AddComponent<BoxCollider>([](BoxCollider& c) { c.center = {0, 1.5f, 0}; });  // at eye level
  // Nothing is configured, so this also covers the component's own defaults: the health of 10
  // checked below is not set by a template.
  rock->AddComponent<DestructibleAxe>();
  Step();
  EXPECT_TRUE(log().Has(LogLevel::Warning,
                        "[DestructibleAxe] Rigidbody tidak ditemukan pada BatuPolos. Menambahkan Rigidbody otomatis."));
  EXPECT_TRUE(
      log().Has(LogLevel::Warning,
                "[DestructibleAxe] HealthBarSprite not found on BatuPolos. Please add HealthBar_Sprite child object."));
  ASSERT_NE(rock->GetComponent<Rigidbody>(), nullptr);
  // The added body must be kinematic, or the rock would start to move under physics before it is
  // felled.
  EXPECT_TRUE(rock->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(rock->GetComponent<DestructibleAxe>()->health, 10);
  Swing();
  EXPECT_EQ(rock->GetComponent<DestructibleAxe>()->health, 9) << "it takes blows without a bar";
}

}  // namespace
