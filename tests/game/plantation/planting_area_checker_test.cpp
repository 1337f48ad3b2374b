// The clear-area test of planting: which colliders in the 4 m sphere block, and what the
// checker says about the last blocker.

#include "game/plantation/planting_area_checker.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::PlantingAreaChecker;

// Sets up one checker and puts box or sphere colliders around it, then asks for a verdict at a
// given centre and reads the record of the last blocker, the reason text and the log. Obstacles
// are added after the checker exists, so each query has to find them afresh. The record outlasts a
// query and is overwritten by the next one, so the order of queries within a test matters.
class PlantingAreaCheckerTest : public testing_support::RuntimeTest {
 protected:
  PlantingAreaCheckerTest() {
    BuildScope build;
    checker = CreateGameObject("PlantingAreaChecker")->AddComponent<PlantingAreaChecker>();
  }

  // A 1 m box with that tag, its centre at `x` metres from the origin along +x.
  static GameObject* Obstacle(const std::string& name, const std::string& tag, float x, float size = 1) {
    BuildScope build;
    GameObject* go = CreateGameObject(name);
    go->SetTag(tag);
    go->transform().SetPosition({x, 0, 0});
    go->AddComponent<BoxCollider>([&](BoxCollider& c) { c.size = {size, size, size}; });
    return go;
  }

  PlantingAreaChecker* checker = nullptr;
};

TEST_F(PlantingAreaCheckerTest, RocksAndWildTreesInTheSphereBlockPalmsDoNot) {
  struct Case {
    const char* tag;
    float x;  // centre of a 1 m box
    bool blocks;
  };
  // Case counts: "Pohon" blocks while "pohon" at the same 2 m does not.
  const Case cases[] = {
      {"batu", 3, true},     {"Rock", 2, true},   {"Stone", 2, true},        {"Tree", 2, true},
      {"Pohon", 2, true},    {"pohon", 2, false}, {"pohon_sawit", 2, false}, {"Untagged", 1, false},
      {"batu", 4.3f, true},   // its near face lies 3.8 m away, inside the sphere
      {"batu", 4.6f, false},  // wholly outside: the near face at 4.1 m
  };
  for (const Case& c : cases) {
    GameObject* obstacle = Obstacle("Penghalang", c.tag, c.x);
    EXPECT_EQ(checker->IsAreaSafeForPlanting(Vector3::zero(), ""), !c.blocks) << c.tag << " at " << c.x;
    // The obstacle has to be gone before the next row, since a "batu" left at 3 m would make every
    // later non-blocking row fail.
    Destroy(obstacle);
    Step();
  }
}

TEST_F(PlantingAreaCheckerTest, TheLastBlockerIsRecordedAndTold) {
  checker->showDebug = true;
  Obstacle("Batu Besar", "batu", 3);
  EXPECT_FALSE(checker->IsAreaSafeForPlanting(Vector3::zero(), "Plot_7"));
  EXPECT_EQ(checker->lastBlockedTag, "batu");
  EXPECT_EQ(checker->lastBlockedObjectName, "Batu Besar");
  // The distance is taken to the object's position, not to its surface: the near face of this 1 m
  // box lies at 2.5 m.
  EXPECT_FLOAT_EQ(checker->lastBlockedDistance, 3);
  EXPECT_EQ(checker->GetLastBlockReason(),
            "Blocked by 'Batu Besar' (tag='batu', dist=3,00m, center=(0,00, 0,00, 0,00), radius=4)");
  EXPECT_TRUE(
      log().Contains("[PlantingAreaChecker] BLOCKED (Plot_7): center=(0,00, 0,00, 0,00), radius=4, "
                     "object=Batu Besar, tag=batu, distance=3,00m"));

  // A clear place clears the record.
  EXPECT_TRUE(checker->IsAreaSafeForPlanting({-20, 0, 0}, ""));
  EXPECT_EQ(checker->lastBlockedTag, "");
  // A distance of -1 means that nothing blocked, which zero could not tell apart from a blocker at
  // the centre.
  EXPECT_FLOAT_EQ(checker->lastBlockedDistance, -1);
  EXPECT_EQ(checker->GetLastBlockReason(), "Tidak ada blocker. LastCenter=(-20,00, 0,00, 0,00), Radius=4");
  EXPECT_TRUE(log().Contains("[PlantingAreaChecker] SAFE: center=(-20,00, 0,00, 0,00), radius=4"));
}

TEST_F(PlantingAreaCheckerTest, TheCheckersOwnColliderNeverBlocks) {
  // With a blocking tag and a collider of its own, the checker passes only because it leaves
  // itself out.
  checker->gameObject().SetTag("batu");
  checker->gameObject().AddComponent<SphereCollider>();
  EXPECT_TRUE(checker->IsAreaSafeForPlanting());
  checker->CheckAndLog();
  EXPECT_TRUE(log().Contains("[PlantingAreaChecker] ✓ Area AMAN untuk menanam"));

  Obstacle("Pohon Liar", "Tree", 1);
  checker->CheckAndLog();
  EXPECT_TRUE(log().Contains("[PlantingAreaChecker] ✗ Tidak boleh menanam karena di sekitar ada batu/pohon/lainnya"));
}

TEST_F(PlantingAreaCheckerTest, TheRadiusStaysWithinOneToTenMetres) {
  // The near face is at 10.5 m, so a radius of 50 m would reach it and one held to 10 m does not.
  Obstacle("Batu", "batu", 11);
  checker->detectionRadius = 50;
  EXPECT_TRUE(checker->IsAreaSafeForPlanting(Vector3::zero(), ""));
  checker->detectionRadius = 0;
  // The near face is at 0.7 m, inside a radius raised to 1 m but beyond one left at 0.
  Obstacle("Kerikil", "batu", 1.2f);
  EXPECT_FALSE(checker->IsAreaSafeForPlanting(Vector3::zero(), "")) << "at least 1 m";
}

}  // namespace
