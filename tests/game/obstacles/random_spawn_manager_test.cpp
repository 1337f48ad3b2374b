// The obstacle spawner on open ground with the game's rock and wild-tree templates: the ids and
// counts of a fresh field, where an obstacle may stand, placement over frames, the export of the
// live set, loading a saved field, a reset, the trackers' reports, and the start-up decision.

#include "game/obstacles/random_spawn_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json_record.h"
#include "engine/math/random.h"
#include "engine/text/format.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "game/content/obstacle_templates.h"
#include "game/obstacles/destructible_axe.h"
#include "game/obstacles/spawned_object_data.h"
#include "game/obstacles/spawned_object_tracker.h"
#include "game/save/save_file_store.h"
#include "game/save/save_manager.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;
using FarmSaveSystem::SpawnedObjectSaveData;
using FarmSaveSystem::SpawnedObjectsFileSaveData;
using FarmSaveSystem::SpawnedObjectsSaveData;

// Only blockers are put on this layer. The ground is not, so it cannot count as an obstacle when a
// test makes the spawner avoid the layer.
constexpr int kKeepClearLayer = 9;

// The fixture lays flat ground and makes spawners whose seed a test chooses through tickCount, so
// ids such as rock_77_0 and the log lines with them are known beforehand. A field comes about by
// SpawnNewGame, by LoadFromSaveData from a record built with Record, or by letting the start-up
// run. The checks then compare the spawner's list, its log, its export and the objects alive in
// the scene. Where objects are destroyed, a frame is stepped before the living ones are counted.
class RandomSpawnManagerTest : public testing_support::RuntimeTest {
 protected:
  RandomSpawnManagerTest() { LayGround(); }

  // The top of the ground is at height 0 and it reaches 200 m each way. It is a function of its
  // own because the start-up test lays the ground again after each restart.
  static void LayGround() {
    BuildScope build;
    GameObject* ground = CreateGameObject("Tanah");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {400, 1, 400}; });
  }

  // A spawner at the origin over a 100 m square, placing at once, from `seed`.
  RandomSpawnManager& Spawner(int seed = 77, bool async = false) {
    // The scope closes when the function returns; by then the spawner has woken, and the start-up
    // test finds its warning about a missing SaveManager already in the log.
    BuildScope build;
    GameObject* go = CreateGameObject("RandomSpawnManager");
    return *go->AddComponent<RandomSpawnManager>([&](RandomSpawnManager& s) {
      s.spawnAreaSize = {100, 10, 100};
      s.rockPrefabs = {RockTemplate()};
      s.treePrefabs = {WildTreeTemplate()};
      s.useAsyncSpawning = async;
      // The seed is captured by copy because the spawner asks for it long after this function has
      // returned.
      s.tickCount = [seed] { return seed; };
    });
  }

  // Returns a copy in list order, so a test can walk the ids while each reported destruction
  // shortens the spawner's own list.
  static std::vector<std::string> Ids(const RandomSpawnManager& s) {
    std::vector<std::string> ids;
    for (const SpawnedObjectInfo& info : s.spawnedObjects) ids.push_back(info.objectId);
    return ids;
  }

  // The flag and the list say different things: an empty list with the flag set is land that was
  // cleared, while an unset flag means there was no field at all.
  static SpawnedObjectsSaveData Record(std::vector<SpawnedObjectSaveData> entries, bool spawned = true) {
    SpawnedObjectsSaveData data;
    data.hasSpawned = spawned;
    data.spawnedObjects = std::move(entries);
    return data;
  }

  // An object with a box collider of `size` on the keep-clear layer, its origin at `at`.
  static GameObject& Blocker(const std::string& name, const Vector3& at, const Vector3& size = {1, 1, 1}) {
    GameObject* go = CreateGameObject(name);
    go->layer = kKeepClearLayer;
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider>([&](BoxCollider& c) { c.size = size; });
    return *go;
  }
};

TEST_F(RandomSpawnManagerTest, AFreshFieldSplitsRocksAndTreesHalvesToEvenAndNamesEveryObstacleByItsSeed) {
  struct Case {
    int total;
    float dominance;
    int rocks;
  };
  // The rock count is total times dominance rounded to the nearest whole number, with halves going
  // to the even one: 45 x 0.5 = 22.5 gives 22, 10 x 0.25 = 2.5 gives 2, and 10 x 0.75 = 7.5 gives
  // 8. The last two cases have no rocks and no trees.
  for (const Case c : {Case{45, 0.5f, 22}, Case{50, 0.5f, 25}, Case{10, 0.25f, 2}, Case{10, 0.75f, 8},
                       Case{10, 0, 0}, Case{20, 1, 20}}) {
    SCOPED_TRACE(testing::Message() << c.total << " x " << c.dominance);
    RandomSpawnManager& spawner = Spawner(-123456);
    spawner.totalSpawnCount = c.total;
    spawner.rockDominance = c.dominance;
    // A small distance leaves room for all obstacles in the 100 m square; an obstacle that found
    // no place would spoil the exact counts.
    spawner.minDistanceBetweenObjects = 1;
    spawner.SpawnNewGame();
    ASSERT_EQ(spawner.spawnedObjects.size(), static_cast<std::size_t>(c.total));
    EXPECT_EQ(spawner.activeObjectCount, c.total);
    EXPECT_EQ(spawner.currentSeed, -123456);
    for (int i = 0; i < c.total; ++i) {
      const SpawnedObjectInfo& info = spawner.spawnedObjects[static_cast<std::size_t>(i)];
      // Rocks come first in the list and trees number from 0 again. With 22 rocks, index 21 is
      // rock 21 and index 22 is tree 0.
      const bool rock = i < c.rocks;
      const std::string id = (rock ? "rock_-123456_" : "tree_-123456_") + std::to_string(rock ? i : i - c.rocks);
      ASSERT_EQ(info.objectId, id);
      EXPECT_EQ(info.isRock, rock);
      EXPECT_EQ(info.gameObject->name, std::string(rock ? "Batu_" : "PohonLiar_") + id);
      EXPECT_EQ(info.gameObject->transform().parent(), &spawner.transform());
      // No frame has passed since SpawnNewGame, so the id must have been handed over during the
      // placement itself.
      EXPECT_EQ(info.gameObject->GetComponent<SpawnedObjectData>()->uniqueId, id) << "known in its first frame";
    }
    EXPECT_TRUE(log().Contains("[RandomSpawnManager] Starting new game spawn with seed: -123456"));
    EXPECT_TRUE(log().Contains(Format("  - Successful spawns: {0}", c.total)));
    Destroy(&spawner.gameObject());
    Step();
    log().Clear();
  }
}

TEST_F(RandomSpawnManagerTest, ObstaclesStandOnTheGroundApartInTheGroundPlaneScaledWithinTheirBounds) {
  RandomSpawnManager& spawner = Spawner();
  // A crowded square on purpose: some obstacles may find no place, so the test asks only that
  // there are some and checks the rules on those placed.
  spawner.spawnAreaSize = {30, 10, 30};
  spawner.minDistanceBetweenObjects = 3;
  spawner.spawnYOffset = 0.25f;
  spawner.SpawnNewGame();
  ASSERT_FALSE(spawner.spawnedObjects.empty());
  for (const SpawnedObjectInfo& a : spawner.spawnedObjects) {
    EXPECT_NEAR(a.position.y, 0.25f, 1e-4f) << "the ground point plus the height offset";
    // The area is centred on the spawner, so 30 m across allows 15 m to either side.
    EXPECT_LE(std::fabs(a.position.x), 15.0f);
    EXPECT_LE(std::fabs(a.position.z), 15.0f);
    EXPECT_GE(a.scale.x, 0.8f);
    EXPECT_LE(a.scale.x, 1.2f);
    EXPECT_EQ(a.gameObject->transform().localScale(), a.scale);
    for (const SpawnedObjectInfo& b : spawner.spawnedObjects) {
      if (&a == &b) continue;
      // Heights are zeroed before measuring, the same way the spawner judges the distance.
      EXPECT_GE(Vector3::Distance({a.position.x, 0, a.position.z}, {b.position.x, 0, b.position.z}), 3.0f);
    }
  }
  // The rule itself: strictly closer than the minimum in X and Z; heights never count.
  EXPECT_FALSE(RandomSpawnManager::TooClose({3, 0, 0}, {0, 0, 0}, 3));
  // The heights differ by 10 m, but the distance in the ground plane is exactly 4, which is not
  // closer than the minimum.
  EXPECT_FALSE(RandomSpawnManager::TooClose({0, 5, 4}, {0, -5, 0}, 4));
  EXPECT_TRUE(RandomSpawnManager::TooClose({2.999f, 0, 0}, {0, 0, 0}, 3));
  EXPECT_TRUE(RandomSpawnManager::TooClose({0, 40, 0}, {0, 0, 0}, 1));
}

TEST_F(RandomSpawnManagerTest, OnlyCollidersOnThePlotOrBelowTheGroundLetAnObstacleOverlapThem) {
  struct Case {
    const char* name;
    Vector3 origin;
    Vector3 size;
    bool placed;
  };
  // The first plot's origin is 0.36 m from the spawn point and counts as being on it; at 0.5 m it
  // no longer does. The first Batuan box reaches up to height 0.1, inside the sphere, and is
  // passed over only because its origin lies low enough. For the small boxes the near face
  // decides: 1.4 - 0.1 = 1.3 m is within 1.5, 1.8 - 0.1 = 1.7 m is not.
  const Case cases[] = {
      {"Plot_3", {0.3f, 0, 0.2f}, {2, 0.1f, 2}, true},    // on the plot itself
      {"Plot_3", {0.5f, 0, 0}, {2, 0.1f, 2}, false},      // 0.5 m away: a neighbour
      {"Sumur", {0.3f, 0, 0}, {1, 1, 1}, false},          // anything else blocks
      {"Batuan", {0, -0.6f, 0}, {3, 1.4f, 3}, true},      // origin more than 0.5 m below
      {"Batuan", {0, -0.4f, 0}, {3, 0.6f, 3}, false},     // less than that
      {"Sumur", {1.4f, 0, 0}, {0.2f, 0.2f, 0.2f}, false}, // inside the 1.5 m sphere
      {"Sumur", {1.8f, 0, 0}, {0.2f, 0.2f, 0.2f}, true},  // outside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.origin.x << ", " << c.origin.y);
    GameObject& blocker = Blocker(c.name, c.origin, c.size);
    RandomSpawnManager& spawner = Spawner();
    spawner.spawnAreaSize = {0, 10, 0};  // every candidate is the origin
    // The spawner checks for overlaps only on the layers in this mask, so the blocker's layer must
    // be in it.
    spawner.avoidanceLayer = LayerMask::Of(kKeepClearLayer);
    spawner.totalSpawnCount = 10;
    spawner.rockDominance = 1;
    spawner.SpawnNewGame();
    // The first rock takes the point or none does; the others find it used.
    EXPECT_EQ(spawner.spawnedObjects.size(), c.placed ? 1u : 0u);
    if (std::string(c.name) == "Plot_3" && c.placed) {
      EXPECT_TRUE(log().Contains("[RandomSpawnManager] Skipping collision with Plot_3 - spawn position is on plot"));
    }
    if (!c.placed) {
      EXPECT_TRUE(log().ContainsPart(std::string("[RandomSpawnManager] Collision detected with ") + c.name));
      // All 30 attempts fall on the same point and fail for the same reason, so the whole number
      // stands under Collision.
      EXPECT_TRUE(log().Contains(
          "[RandomSpawnManager] Failed to spawn rock_77_0 after 30 attempts. Reasons: Ground=0, Distance=0, Collision=30"));
    } else {
      // The second rock finds the point taken by the first. Distance is tested before overlap, so
      // Collision stays at 0.
      EXPECT_TRUE(log().Contains(
          "[RandomSpawnManager] Failed to spawn rock_77_1 after 30 attempts. Reasons: Ground=0, Distance=30, Collision=0"));
    }
    Destroy(&spawner.gameObject());
    // A blocker left standing at the origin would decide the next case as well.
    Destroy(&blocker);
    Step();
    log().Clear();
  }
}

TEST_F(RandomSpawnManagerTest, ASeedAlwaysGivesItsFieldAndLeavesTheGamesRandomNumbersAlone) {
  std::vector<Vector3> first;
  for (int run = 0; run < 2; ++run) {
    Random::InitState(99);
    // This is the first number a source seeded with 99 gives. Had the spawner drawn even one
    // number from the shared source, the check after the run would meet a later one.
    const std::uint32_t expected = RandomSource(99).NextUInt();
    RandomSpawnManager& spawner = Spawner(-5);
    spawner.totalSpawnCount = 20;
    spawner.SpawnNewGame();
    EXPECT_EQ(Random::Global().NextUInt(), expected) << "the shared random numbers went on undisturbed";
    std::vector<Vector3> where;
    for (const SpawnedObjectInfo& info : spawner.spawnedObjects) where.push_back(info.position);
    if (run == 0) {
      first = where;
    } else {
      // The positions must match exactly, without tolerance, because the same seed has to repeat
      // the same draws.
      EXPECT_EQ(where, first);
    }
    Destroy(&spawner.gameObject());
    Step();
  }
  EXPECT_EQ(first.size(), 20u);
}

TEST_F(RandomSpawnManagerTest, MissingTemplatesEmptySlotsAndMissingGroundLeaveTheFieldSmaller) {
  RandomSpawnManager& spawner = Spawner();
  spawner.totalSpawnCount = 10;
  // The attempt ends before the ground, distance and overlap tests, so the failure line below
  // shows 0 for all three reasons although 30 attempts were used.
  spawner.rockPrefabs = {Template{}};  // an empty slot: every attempt that draws it is used up
  spawner.treePrefabs.clear();
  spawner.SpawnNewGame();
  EXPECT_TRUE(spawner.spawnedObjects.empty());
  EXPECT_TRUE(log().Contains(
      "[RandomSpawnManager] Failed to spawn rock_77_0 after 30 attempts. Reasons: Ground=0, Distance=0, Collision=0"));
  // Ten obstacles at the default split are five rocks and five trees, and each tree warns for
  // itself.
  EXPECT_EQ(log().Count("[RandomSpawnManager] No tree prefabs assigned!"), 5);

  log().Clear();
  // The area moves with the spawner, and the ground ends at 200 m, so no attempt finds a ground
  // point.
  spawner.transform().SetPosition({1000, 0, 1000});  // beyond the ground
  spawner.rockPrefabs = {RockTemplate()};
  spawner.SpawnNewGame();
  EXPECT_TRUE(log().Contains(
      "[RandomSpawnManager] Failed to spawn rock_77_0 after 30 attempts. Reasons: Ground=30, Distance=0, Collision=0"));
}

TEST_F(RandomSpawnManagerTest, PlacingOverFramesPausesAfterEveryBatchAndCompletesAfterTheLastPause) {
  RandomSpawnManager& spawner = Spawner(77, true);
  // All 50 obstacles have to find a place, or the progress fractions and the batches of ten would
  // not come out whole.
  spawner.minDistanceBetweenObjects = 1;
  std::vector<std::uint64_t> progressFrames;
  std::vector<float> fractions;
  std::uint64_t completeFrame = 0;
  spawner.OnSpawnProgress.Add([&](float f) {
    fractions.push_back(f);
    progressFrames.push_back(Time::frameCount());
  });
  spawner.OnSpawnComplete.Add([&] { completeFrame = Time::frameCount(); });
  Step();
  spawner.SpawnNewGame();
  EXPECT_TRUE(spawner.IsSpawning());
  // Five batches and the last pause need six frames; the bound of 8 ends the test when completion
  // never comes.
  for (int i = 0; i < 8 && completeFrame == 0; ++i) Step();
  ASSERT_EQ(fractions.size(), 50u);
  EXPECT_FLOAT_EQ(fractions.front(), 1.0f / 50);
  EXPECT_FLOAT_EQ(fractions.back(), 1.0f);
  // The integer division gives the batch: obstacles 0 to 9 fall in the first frame, 10 to 19 in
  // the next, and 40 to 49 four frames after the first.
  for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(progressFrames[i], progressFrames[0] + i / 10) << i;
  EXPECT_EQ(completeFrame, progressFrames[0] + 5) << "the 50th obstacle ends a batch: completion after its pause";
  EXPECT_FALSE(spawner.IsSpawning());
  EXPECT_TRUE(log().Contains("[RandomSpawnManager] ✅ Async spawn complete!"));
  EXPECT_EQ(spawner.spawnedObjects.size(), 50u);
}

TEST_F(RandomSpawnManagerTest, TheExportListsOnlyLiveObstaclesAndADestructionCountsOnce) {
  RandomSpawnManager& spawner = Spawner();
  spawner.totalSpawnCount = 10;
  spawner.SpawnNewGame();
  Step();
  Step();  // the obstacles take their health
  GameObject* first = spawner.spawnedObjects[0].gameObject.get();
  GameObject* second = spawner.spawnedObjects[1].gameObject.get();
  // The same loss is reported three times, twice by the obstacle and once directly, yet the list
  // shrinks only from 10 to 9. The empty id that follows changes nothing.
  first->GetComponent<SpawnedObjectData>()->MarkAsDestroyed();
  first->GetComponent<SpawnedObjectData>()->MarkAsDestroyed();
  spawner.OnObjectDestroyed("rock_77_0");
  spawner.OnObjectDestroyed("");
  EXPECT_EQ(spawner.spawnedObjects.size(), 9u);
  EXPECT_EQ(spawner.activeObjectCount, 9);
  EXPECT_EQ(spawner.destroyedObjectIds, (std::unordered_set<std::string>{"rock_77_0"}));
  // This obstacle goes without a report, so the list still has 9 entries; the export has to notice
  // the dead object and gives 8.
  Destroy(second);

  const SpawnedObjectsSaveData data = spawner.ExportSaveData();
  EXPECT_TRUE(data.hasSpawned);
  ASSERT_EQ(data.spawnedObjects.size(), 8u);
  // With rock_77_0 removed, index 0 is the unreported rock_77_1, so index 1 is the first live
  // obstacle and must open the export.
  const SpawnedObjectInfo& third = spawner.spawnedObjects[1];
  EXPECT_EQ(data.spawnedObjects[0], (SpawnedObjectSaveData{third.objectId, kRockTemplate, true, third.position}));
  for (const SpawnedObjectSaveData& entry : data.spawnedObjects) {
    EXPECT_NE(entry.uniqueId, "rock_77_0");
    EXPECT_NE(entry.uniqueId, "rock_77_1");
  }

  // Every obstacle gone: still a spawned field, with nothing in it.
  for (const std::string& id : Ids(spawner)) spawner.OnObjectDestroyed(id);
  const SpawnedObjectsSaveData empty = spawner.ExportSaveData();
  EXPECT_TRUE(empty.hasSpawned);
  EXPECT_TRUE(empty.spawnedObjects.empty());
  EXPECT_EQ(spawner.activeObjectCount, 0);
}

TEST_F(RandomSpawnManagerTest, ALoadedObstacleHasItsTemplatesScaleANewYawAndNoSecondHeightOffset) {
  RandomSpawnManager& spawner = Spawner();
  // The records below already have height 2. Adding the offset again on loading would put them at
  // 4.
  spawner.spawnYOffset = 2;
  Step();
  // Two of the four entries can be loaded: BatuHilang is no template, and the last one names a
  // rock template but is marked as a tree.
  const SpawnedObjectsSaveData record = Record({{"rock_5_3", "Batu", true, Vector3{4, 2, -7}},
                                               {"tree_5_0", "PohonLiar", false, Vector3{-9, 2, 12}},
                                               {"rock_5_4", "BatuHilang", true, Vector3{1, 2, 1}},
                                               {"tree_5_1", "Batu", false, Vector3{6, 2, 6}}});
  spawner.LoadFromSaveData(&record);
  EXPECT_TRUE(log().Contains("[RandomSpawnManager] Loading from save data:"));
  EXPECT_TRUE(log().Contains("[RandomSpawnManager] Prefab not found: BatuHilang"));
  EXPECT_TRUE(log().Contains("[RandomSpawnManager] Prefab not found: Batu")) << "a tree looks among the trees";
  EXPECT_TRUE(log().Contains("  - Loaded objects: 2"));
  EXPECT_TRUE(spawner.hasInitialized);
  ASSERT_EQ(Ids(spawner), (std::vector<std::string>{"rock_5_3", "tree_5_0"}));
  const SpawnedObjectInfo& rock = spawner.spawnedObjects[0];
  EXPECT_EQ(rock.gameObject->name, "Batu_rock_5_3");
  EXPECT_EQ(rock.gameObject->transform().position(), (Vector3{4, 2, -7}));
  // The record has no scale, so the loaded rock takes the template's and not a random one between
  // 0.8 and 1.2.
  EXPECT_EQ(rock.gameObject->transform().localScale(), Vector3::one());
  EXPECT_EQ(rock.prefabIndex, 0);
  EXPECT_NEAR(Quaternion::Angle(rock.gameObject->transform().rotation(), Quaternion::Euler(0, rock.rotationY, 0)), 0,
              0.01f);
  EXPECT_NE(spawner.spawnedObjects[0].rotationY, spawner.spawnedObjects[1].rotationY) << "each a yaw of its own";
  const auto* data = rock.gameObject->GetComponent<SpawnedObjectData>();
  EXPECT_EQ(data->uniqueId, "rock_5_3");
  // The maximum comes from the template's own health, since the record does not store one.
  EXPECT_FLOAT_EQ(data->MaxHealth(), static_cast<float>(rock.gameObject->GetComponent<DestructibleAxe>()->health));
  // Exporting gives back the loaded entry unchanged, so saving and loading again does not move an
  // obstacle.
  EXPECT_EQ(spawner.ExportSaveData().spawnedObjects.at(0), (SpawnedObjectSaveData{"rock_5_3", "Batu", true, Vector3{4, 2, -7}}));
}

TEST_F(RandomSpawnManagerTest, ARecordThatNeverSpawnedMakesAFreshFieldAndAClearedOneStaysClear) {
  RandomSpawnManager& spawner = Spawner(31);
  spawner.totalSpawnCount = 10;
  Step();
  spawner.LoadFromSaveData(nullptr);
  EXPECT_TRUE(log().Contains("[RandomSpawnManager] No valid save data, spawning new game."));
  EXPECT_EQ(spawner.spawnedObjects.size(), 10u);

  log().Clear();
  // A new seed tells the fields apart: ids with 32 prove that a second field was scattered and the
  // first not simply kept.
  spawner.tickCount = [] { return 32; };
  // The list has an entry, but the flag is unset, and the flag decides.
  const SpawnedObjectsSaveData never = Record({{"rock_1_0", "Batu", true, Vector3{0, 0, 0}}}, false);
  spawner.LoadFromSaveData(&never);
  EXPECT_TRUE(log().Contains("[RandomSpawnManager] No valid save data, spawning new game."));
  EXPECT_EQ(spawner.currentSeed, 32);
  EXPECT_EQ(spawner.spawnedObjects.front().objectId, "rock_32_0");

  // Every obstacle of the field was destroyed before the save: the land stays clear.
  log().Clear();
  const SpawnedObjectsSaveData cleared = Record({});
  spawner.LoadFromSaveData(&cleared);
  EXPECT_FALSE(log().ContainsPart("Starting new game spawn"));
  EXPECT_TRUE(log().Contains("  - Loaded objects: 0"));
  // The fresh field's objects leave the scene only after a frame, though the list is empty at
  // once.
  Step();
  EXPECT_TRUE(spawner.spawnedObjects.empty());
  EXPECT_EQ(FindObjectsOfType<SpawnedObjectData>().size(), 0u) << "the fresh field is gone";
  EXPECT_TRUE(spawner.ExportSaveData().hasSpawned) << "and saves as a spawned field again";
}

TEST_F(RandomSpawnManagerTest, AResetForgetsTheDestroyedIdsAndScattersUnderANewSeed) {
  RandomSpawnManager& spawner = Spawner(40);
  spawner.totalSpawnCount = 10;
  spawner.SpawnNewGame();
  Destroy(spawner.spawnedObjects[2].gameObject.get());
  // Puts an id into the destroyed set, so the reset has something to forget.
  spawner.OnObjectDestroyed("rock_40_2");
  spawner.tickCount = [] { return 41; };
  spawner.ResetAllSpawnedObjects();
  EXPECT_TRUE(spawner.destroyedObjectIds.empty());
  EXPECT_TRUE(spawner.hasInitialized);
  EXPECT_EQ(spawner.spawnedObjects.size(), 10u);
  EXPECT_EQ(spawner.spawnedObjects.front().objectId, "rock_41_0");
  EXPECT_TRUE(log().Contains("[RandomSpawnManager] All spawned objects reset!"));
  Step();
  // The nine obstacles left of the old field must not be counted beside the ten new ones.
  EXPECT_EQ(FindObjectsOfType<SpawnedObjectData>().size(), 10u) << "the old field is gone";
}

TEST_F(RandomSpawnManagerTest, ANewRunStopsTheOneStillGoing) {
  RandomSpawnManager& spawner = Spawner(50, true);
  Step();
  spawner.SpawnNewGame();  // 50 obstacles, 10 a frame
  // Lets the run get going, so that the load meets a field placed only in part.
  Step();
  const SpawnedObjectsSaveData record = Record({{"rock_9_0", "Batu", true, Vector3{3, 0, 3}}});
  spawner.LoadFromSaveData(&record);
  // More frames than the old run would need to finish, so a run that was not stopped would add its
  // obstacles or log its completion here.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(Ids(spawner), std::vector<std::string>{"rock_9_0"});
  EXPECT_FALSE(spawner.IsSpawning());
  EXPECT_FALSE(log().ContainsPart("Async spawn complete"));
  EXPECT_EQ(FindObjectsOfType<SpawnedObjectData>().size(), 1u);
}

TEST_F(RandomSpawnManagerTest, ATrackerReportsItsDestructionOnceAndARebuildIsNoLoss) {
  RandomSpawnManager& spawner = Spawner(60);
  spawner.totalSpawnCount = 10;
  spawner.SpawnNewGame();
  GameObject& rock = *spawner.spawnedObjects[0].gameObject;
  auto* tracker = rock.AddComponent<SpawnedObjectTracker>();
  tracker->Initialize("rock_60_0", true);
  tracker->NotifyDestroyed();
  // The tracker remembers that it has reported; the second call neither logs nor removes another
  // entry.
  tracker->NotifyDestroyed();
  EXPECT_EQ(log().Count("[SpawnedObjectTracker] Object destroyed: rock_60_0 (IsRock: True)"), 1);
  EXPECT_EQ(spawner.spawnedObjects.size(), 9u);

  // Destroyed with its object while the scene runs, a tracker not yet told reports itself.
  GameObject& tree = *spawner.spawnedObjects.back().gameObject;
  tree.AddComponent<SpawnedObjectTracker>()->Initialize(spawner.spawnedObjects.back().objectId, false);
  // No report is made by hand here. The tracker makes it while its object is being destroyed,
  // which the following frame brings about.
  Destroy(&tree);
  Step();
  EXPECT_TRUE(log().Contains("[SpawnedObjectTracker] Object destroyed: tree_60_4 (IsRock: False)"));
  EXPECT_EQ(spawner.spawnedObjects.size(), 8u);

  // A rebuild of the field removes trackers without a report.
  spawner.spawnedObjects[0].gameObject->AddComponent<SpawnedObjectTracker>()->Initialize("rock_60_1", true);
  log().Clear();
  // The seed is 60 again, so the new field uses the same ids. A report from the old rock's tracker
  // would mark rock_60_1 as destroyed in the field that has just been made.
  spawner.SpawnNewGame();
  Step();
  EXPECT_FALSE(log().ContainsPart("[SpawnedObjectTracker] Object destroyed"));
  EXPECT_FALSE(spawner.destroyedObjectIds.contains("rock_60_1"));
}

TEST_F(RandomSpawnManagerTest, TheStartUpScattersOnlyWithoutASaveManagerOrAfterItLoadedNoObstacles) {
  {
    RandomSpawnManager& spawner = Spawner(70);
    spawner.totalSpawnCount = 10;
    EXPECT_TRUE(log().Has(LogLevel::Warning,
                          "[RandomSpawnManager] SaveManager not found! Please ensure SaveManager exists in scene."));
    // The start-up waits about a second: nothing stands after 0.9 s, and the field is there after
    // 1.1 s.
    RunFor(0.9);
    EXPECT_TRUE(spawner.spawnedObjects.empty());
    RunFor(0.2);
    EXPECT_TRUE(log().Contains("[RandomSpawnManager] No save file found, spawning fresh objects (FIRST TIME ONLY)..."));
    EXPECT_EQ(spawner.spawnedObjects.size(), 10u);
    EXPECT_TRUE(spawner.hasInitialized);
    Destroy(&spawner.gameObject());
    Step();
  }
  // With a save manager the spawner waits for its load; a field it loaded is never scattered over.
  for (const bool filesExist : {false, true}) {
    SCOPED_TRACE(filesExist);
    RestartAfterCrash();  // no exit save: the folder holds only what the case writes
    LayGround();
    log().Clear();
    if (filesExist) {
      SaveFileStore files(dataDir(), {}, false);
      SpawnedObjectsFileSaveData file;
      file.spawnedObjectsData = Record({{"rock_3_0", "Batu", true, Vector3{2, 0, 2}}});
      // With the backup as the only file, the spawner still has to see that a save exists and
      // leave the field to the save manager.
      files.SafeWriteToFile(files.SpawnedObjectsBackupPath(), json::ToJsonText(file, true));  // only a backup
    }
    {
      BuildScope build;
      // The load is set later than the spawner's own delay of about a second. After 1.2 s a
      // spawner that did not wait would already have scattered; after 1.7 s the load has happened.
      CreateGameObject("SaveManager")->AddComponent<SaveManager>([](SaveManager& m) { m.autoLoadDelay = 1.5f; });
    }
    RandomSpawnManager& spawner = Spawner(71);
    spawner.totalSpawnCount = 10;
    RunFor(1.2);
    EXPECT_FALSE(spawner.hasInitialized) << "it waits for the save manager's load";
    RunFor(0.5);
    EXPECT_TRUE(spawner.hasInitialized);
    // One obstacle comes from the file; ten mean that the spawner scattered its own field after
    // the load found none.
    EXPECT_EQ(Ids(spawner).size(), filesExist ? 1u : 10u);
    EXPECT_EQ(log().Contains("[RandomSpawnManager] Save file exists, waiting for SaveManager to load..."), filesExist);
    EXPECT_EQ(log().ContainsPart("Starting new game spawn"), !filesExist);
  }
}

TEST_F(RandomSpawnManagerTest, HandPlacedObstaclesAreSavedWithTheFieldAndStayClearedOnceCleared) {
  GameObject* kept = nullptr;
  GameObject* cleared = nullptr;
  {
    BuildScope build;
    kept = Instantiate(RockTemplate(), {5, 0, 5});
    kept->name = "Batu_1";
    kept->AddComponent<SpawnedObjectTracker>([](SpawnedObjectTracker& t) {
      t.objectId = "Batu_1";
      t.isRock = true;
    });
    cleared = Instantiate(WildTreeTemplate(), {-5, 0, 5});
    cleared->name = "PohonLiar_1";
    cleared->AddComponent<SpawnedObjectTracker>([](SpawnedObjectTracker& t) { t.objectId = "PohonLiar_1"; });
  }
  RandomSpawnManager& spawner = Spawner(80);
  spawner.totalSpawnCount = 10;
  spawner.SpawnNewGame();
  const SpawnedObjectsSaveData data = spawner.ExportSaveData();
  // The ten spawned obstacles come first and the two placed by hand after them, although the
  // spawner's own list holds only the ten.
  ASSERT_EQ(data.spawnedObjects.size(), 12u);
  EXPECT_EQ(data.spawnedObjects[10], (SpawnedObjectSaveData{"Batu_1", "Batu", true, Vector3{5, 0, 5}}));
  EXPECT_EQ(data.spawnedObjects[11], (SpawnedObjectSaveData{"PohonLiar_1", "PohonLiar", false, Vector3{-5, 0, 5}}));

  // A record saved after the tree was felled: the rock stays as it is, the tree goes.
  SpawnedObjectsSaveData saved = data;
  // The felled tree is the last entry, so dropping it gives the record of a later save.
  saved.spawnedObjects.pop_back();
  // The Refs tell whether the objects still live after the load; the plain pointers cannot.
  const Ref<GameObject> rock(kept);
  const Ref<GameObject> tree(cleared);
  log().Clear();
  spawner.LoadFromSaveData(&saved);
  Step();
  EXPECT_TRUE(rock);
  EXPECT_FALSE(tree);
  EXPECT_EQ(spawner.spawnedObjects.size(), 10u) << "the hand-placed rock is not made a second time";
  // Loaded obstacles are named after the template and the id, so a second copy of the rock would
  // carry this name.
  EXPECT_EQ(GameObject::Find("Batu_Batu_1"), nullptr);
  EXPECT_FALSE(log().ContainsPart("[SpawnedObjectTracker] Object destroyed")) << "cleared before: no new report";
}

TEST_F(RandomSpawnManagerTest, SpawnedObjectDataMirrorsTheRocksHealth) {
  GameObject* rock = nullptr;
  {
    BuildScope build;
    rock = Instantiate(RockTemplate(), {0, 0, 0});
    rock->AddComponent<SpawnedObjectData>();
  }
  Step();
  auto* data = rock->GetComponent<SpawnedObjectData>();
  auto* destructible = rock->GetComponent<DestructibleAxe>();
  // The maximum of 10 given here does not win: the rock's own health becomes the maximum.
  data->Initialize("rock_1_0", "Batu", true, {}, Quaternion::identity(), Vector3::one(), 10);
  EXPECT_FLOAT_EQ(data->MaxHealth(), static_cast<float>(destructible->health));
  data->SetHealth(4.9f, 8);
  EXPECT_EQ(destructible->health, 4) << "cut toward zero";
  // The axe changes the rock's health directly, so the data is behind until EnsureHealthSync takes
  // the value over.
  destructible->health = 2;
  data->EnsureHealthSync();
  EXPECT_FLOAT_EQ(data->CurrentHealth(), 2);
  // From 2 this leaves 0.5. The rock's whole-number health is cut to 0, but the data still holds
  // the half, so the rock does not yet count as destroyed.
  data->TakeDamage(1.5f);
  EXPECT_EQ(destructible->health, 0);
  EXPECT_FALSE(data->isDestroyed);
  // Takes the remaining 0.5 below zero; the health stops at 0 and the obstacle is marked as
  // destroyed.
  data->TakeDamage(1);
  EXPECT_TRUE(data->isDestroyed);
  EXPECT_FLOAT_EQ(data->CurrentHealth(), 0);
  // A loaded health is handed to the rock the same way as a set one: 3.7 is cut to 3.
  data->InitializeLoad("rock_1_1", "Batu", true, {}, Quaternion::identity(), Vector3::one(), 3.7f, 5, false);
  EXPECT_EQ(destructible->health, 3);
  EXPECT_EQ(data->ExportData(), (SpawnedObjectSaveData{"rock_1_1", "Batu", true, Vector3{}}));
}

}  // namespace
