// The obstacle spawner's culling: obstacles shown within the show distance and hidden beyond the
// hide distance with the band between keeping their state, the counts, the optional view test,
// the pause while a field is placed, and the grid switched on at run time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/content/obstacle_templates.h"
#include "game/obstacles/random_spawn_manager.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;
using FarmSaveSystem::SpawnedObjectSaveData;
using FarmSaveSystem::SpawnedObjectsSaveData;

// Field replaces the spawner's random scatter by rocks at known places, loaded as if from a save.
// A test then moves the player, waits one culling pass with NextPass, and compares three views of
// the same state: the isActive flag, the object's own active state seen by Shown, and the active
// and inactive counts. The rocks stay put; it is the player's distance, or the direction he looks
// in, that changes.
class RandomSpawnCullingTest : public testing_support::RuntimeTest {
 protected:
  // The box is 1 m thick and centred at -0.5, so its top is at height 0. The start-up scatter
  // needs it to stand on.
  RandomSpawnCullingTest() {
    BuildScope build;
    GameObject* ground = CreateGameObject("Tanah");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {1000, 1, 1000}; });
  }

  // A spawner whose field is the rocks at `rocks`, loaded once its start-up has passed, and a
  // player at the origin.
  RandomSpawnManager& Field(const std::vector<Vector3>& rocks, bool grid = true, bool frustum = false) {
    RandomSpawnManager* spawner = nullptr;
    {
      // The spawner finds the player and the camera by itself, so both have to exist by its first
      // frame; without them it warns and does not cull.
      BuildScope build;
      player_ = CreateGameObject("Player");
      player_->SetTag("Player");
      if (frustum) {
        camera_ = CreateGameObject("Main Camera");
        camera_->SetTag("MainCamera");
        camera_->AddComponent<Camera>();
        // As a child of the player the camera looks where he faces, so turning the player turns
        // the view test.
        camera_->transform().SetParent(&player_->transform(), false);
      }
      spawner = CreateGameObject("RandomSpawnManager")->AddComponent<RandomSpawnManager>([&](RandomSpawnManager& s) {
        s.totalSpawnCount = 10;
        s.rockPrefabs = {RockTemplate()};
        s.treePrefabs = {WildTreeTemplate()};
        // With placement at once the scatter is complete by the time the record is loaded, and no
        // run is left going.
        s.useAsyncSpawning = false;
        s.useSpatialGrid = grid;
        s.useFrustumCulling = frustum;
        s.tickCount = [] { return 5; };
      });
    }
    RunFor(1.1);  // the start-up scatters a fresh field; the record replaces it
    SpawnedObjectsSaveData record;
    // Without this flag the spawner takes the record for one that never spawned and scatters a
    // fresh field instead.
    record.hasSpawned = true;
    for (std::size_t i = 0; i < rocks.size(); ++i) {
      record.spawnedObjects.push_back(SpawnedObjectSaveData{"rock_5_" + std::to_string(i), kRockTemplate, true, rocks[i]});
    }
    spawner->LoadFromSaveData(&record);
    Step();
    return *spawner;
  }

  void PlayerAt(float x, float z = 0) { player_->transform().SetPosition({x, 0, z}); }
  // A little longer than the pause between two culling passes, so at least one pass has seen the
  // player's new place when this returns.
  void NextPass() { RunFor(0.55); }
  static bool Shown(const SpawnedObjectInfo& info) { return info.gameObject && info.gameObject->activeSelf(); }

  GameObject* player_ = nullptr;
  GameObject* camera_ = nullptr;
};

TEST_F(RandomSpawnCullingTest, TheBandBetweenShowAndHideDistanceKeepsEitherStateAndTheCountsFollow) {
  for (const bool grid : {true, false}) {
    SCOPED_TRACE(grid ? "grid" : "rotating");
    RandomSpawnManager& spawner = Field({{0, 0, 0}}, grid);
    // The reference into the list stays good through the rows because no obstacle is added or
    // removed in them.
    SpawnedObjectInfo& rock = spawner.spawnedObjects.at(0);
    EXPECT_TRUE(rock.isActive) << "a new obstacle is shown";
    struct Row {
      float distance;
      bool shown;
    };
    // The order of the rows is the test, since each starts from the state the last one left. At 55
    // m the rock is shown when it comes from the shown side and hidden after the step to 60.5 m.
    // Both limits belong to the shown side: exactly 60 m does not hide it and exactly 50 m brings
    // it back.
    const std::vector<Row> rows{{55, true}, {60, true}, {60.5f, false}, {55, false}, {50.01f, false}, {50, true}};
    for (const Row& row : rows) {
      PlayerAt(row.distance);
      NextPass();
      EXPECT_EQ(rock.isActive, row.shown) << row.distance;
      EXPECT_EQ(Shown(rock), row.shown) << row.distance << ": the whole object goes inactive";
      EXPECT_EQ(spawner.activeObjectCount, row.shown ? 1 : 0);
      EXPECT_EQ(spawner.inactiveObjectCount, row.shown ? 0 : 1);
    }
    int active = -1, inactive = -1, total = -1, chunks = -1;
    spawner.GetPerformanceStats(active, inactive, total, chunks);
    EXPECT_EQ(total, 1);
    // Chunks exist only with the grid; the rotating pass goes over the list and leaves the number
    // at 0.
    EXPECT_EQ(chunks, grid ? 1 : 0);
    Destroy(&spawner.gameObject());
    // The player goes too, so that the next round's spawner finds the one made for it and not this
    // one.
    Destroy(player_);
    Step();
  }
}

TEST_F(RandomSpawnCullingTest, FarChunksAreHiddenAndAnObstacleDestroyedWhileHiddenLowersTheHiddenCount) {
  RandomSpawnManager& spawner = Field({{0, 0, 0}, {10, 0, 0}, {300, 0, 0}});
  NextPass();
  EXPECT_FALSE(spawner.spawnedObjects[2].isActive) << "300 m away";
  EXPECT_EQ(spawner.activeObjectCount, 2);
  EXPECT_EQ(spawner.inactiveObjectCount, 1);

  // At x = 400 even the rock at 300 is 100 m away, beyond the hide distance, so all three are
  // hidden.
  PlayerAt(400);
  NextPass();
  EXPECT_EQ(spawner.activeObjectCount, 0);
  EXPECT_EQ(spawner.inactiveObjectCount, 3);

  // The removed rock was hidden, so the hidden count must fall and not the shown one. The list
  // closes up behind it: the rock at 300 m moves from index 2 to index 1.
  spawner.OnObjectDestroyed("rock_5_1");
  EXPECT_EQ(spawner.inactiveObjectCount, 2);
  PlayerAt(5);
  NextPass();
  ASSERT_EQ(spawner.spawnedObjects.size(), 2u);
  EXPECT_TRUE(spawner.spawnedObjects[0].isActive) << "the grid follows the list after a removal";
  EXPECT_FALSE(spawner.spawnedObjects[1].isActive);
  EXPECT_EQ(spawner.activeObjectCount, 1);
  EXPECT_EQ(spawner.inactiveObjectCount, 1);
}

TEST_F(RandomSpawnCullingTest, WithTheViewTestAHiddenObstacleBehindThePlayerWaitsUntilHeTurnsToIt) {
  RandomSpawnManager& spawner = Field({{0, 0, -30}, {0, 0, 30}}, true, true);
  ASSERT_TRUE(spawner.frustumCamera) << "the main camera was taken on the first frame";
  // The view test matters only for a hidden obstacle about to be shown, so both rocks are first
  // hidden by distance, 230 m and 170 m away.
  PlayerAt(0, 200);
  NextPass();
  ASSERT_FALSE(spawner.spawnedObjects[0].isActive);
  ASSERT_FALSE(spawner.spawnedObjects[1].isActive);

  // Back at the origin looking north (+z): the rock ahead shows, the one behind waits.
  PlayerAt(0, 0);
  NextPass();
  EXPECT_TRUE(spawner.spawnedObjects[1].isActive);
  EXPECT_FALSE(spawner.spawnedObjects[0].isActive) << "30 m behind the player";
  // The half turn leaves the distances alone and changes only the view: the rock at -30 now lies
  // ahead and the shown one at +30 behind.
  player_->transform().SetRotation(Quaternion::Euler(0, 180, 0));
  NextPass();
  EXPECT_TRUE(spawner.spawnedObjects[0].isActive);
  EXPECT_TRUE(spawner.spawnedObjects[1].isActive) << "the view test never hides a shown obstacle";
}

TEST_F(RandomSpawnCullingTest, NothingIsShownOrHiddenWhileAFieldIsPlaced) {
  RandomSpawnManager& spawner = Field({{0, 0, 0}});
  spawner.isSpawning = true;
  PlayerAt(200);
  // Time for several passes with the player 200 m away, any of which would hide the rock if
  // culling were not paused.
  RunFor(2);
  EXPECT_TRUE(spawner.spawnedObjects[0].isActive);
  spawner.isSpawning = false;
  NextPass();
  EXPECT_FALSE(spawner.spawnedObjects[0].isActive);
}

TEST_F(RandomSpawnCullingTest, SwitchingTheGridOnAtRunTimeTakesInTheObstaclesPlacedWithoutIt) {
  RandomSpawnManager& spawner = Field({{0, 0, 0}}, false);
  EXPECT_TRUE(spawner.spatialGrid.empty());
  PlayerAt(200);
  NextPass();
  ASSERT_FALSE(spawner.spawnedObjects[0].isActive);
  // The rock was placed without the grid and is hidden, so it can come back only if the grid is
  // first filled from the existing list.
  spawner.useSpatialGrid = true;
  PlayerAt(0);
  NextPass();
  EXPECT_TRUE(spawner.spawnedObjects[0].isActive) << "an obstacle left out of the grid would stay hidden";
  EXPECT_EQ(spawner.spatialGrid.size(), 1u);
}

TEST_F(RandomSpawnCullingTest, WithoutAPlayerTheSpawnerWarnsOnceAndNeverCulls) {
  RandomSpawnManager* spawner = nullptr;
  {
    BuildScope build;
    spawner = CreateGameObject("RandomSpawnManager")->AddComponent<RandomSpawnManager>([](RandomSpawnManager& s) {
      s.totalSpawnCount = 10;
      // The field reaches 300 m from its centre, far past the hide distance, so distance culling
      // would have obstacles to hide if it ran.
      s.spawnAreaSize = {600, 10, 600};
      s.rockPrefabs = {RockTemplate()};
      s.treePrefabs = {WildTreeTemplate()};
      s.useAsyncSpawning = false;
      s.useFrustumCulling = true;
      s.tickCount = [] { return 5; };
    });
  }
  // Covers the start-up scatter after about a second and several culling passes after it, so a
  // warning repeated on each pass would be counted more than once.
  RunFor(3);
  EXPECT_EQ(log().Count("[RandomSpawnManager] Player not found! Distance culling akan dinonaktifkan."), 1);
  EXPECT_EQ(log().Count("[RandomSpawnManager] Camera not found! Frustum culling dinonaktifkan."), 1);
  EXPECT_EQ(spawner->inactiveObjectCount, 0);
  for (const SpawnedObjectInfo& info : spawner->spawnedObjects) EXPECT_TRUE(Shown(info));
}

}  // namespace
