// A heightfield terrain: its heights on the triangles Bullet collides with, rays and casts on it,
// bodies resting and sliding on it, a walker climbing it, and nothing under anything past its edge.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_heights.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

// 40 by 40 m from (-20, -20): flat at 0 for x < 0, a slope rising 0.25 m per metre beyond.
float Slope(float x, float /*z*/) { return x > 0 ? x * 0.25f : 0.0f; }

class TerrainColliderTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    heights = TerrainHeights::FromFunction(21, 21, 2.0f, {-20, 0, -20}, Slope);
    GameObject* ground = CreateGameObject("Terrain");
    ground->AddComponent<TerrainCollider>([this](TerrainCollider& t) { t.heights = heights; });
  }
  Rigidbody* Ball(const Vector3& at) {
    GameObject* go = CreateGameObject("Ball");
    go->transform().SetPosition(at);
    go->AddComponent<SphereCollider>([](SphereCollider& s) { s.radius = 0.25f; });
    return go->AddComponent<Rigidbody>();
  }
  std::shared_ptr<const TerrainHeights> heights;
};

TEST(TerrainHeightsTest, HeightsFollowTheColliderTrianglesAndHoldAtTheEdges) {
  // One cell with three corners at 0 and the (+X, +Z) corner at 1: the split runs from (+X, -Z)
  // to (-X, +Z), so the near half is flat and the far half rises to the raised corner.
  const TerrainHeights cell(2, 2, 1.0f, {0, 0, 0}, {0, 0, 0, 1});
  EXPECT_FLOAT_EQ(cell.HeightAt(0.2f, 0.2f), 0.0f);
  EXPECT_FLOAT_EQ(cell.HeightAt(0.5f, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(cell.HeightAt(1.0f, 1.0f), 1.0f);
  EXPECT_NEAR(cell.HeightAt(0.75f, 0.75f), 0.5f, 1e-6f);
  // Past the grid: the nearest edge's height; outside, not covered.
  EXPECT_FLOAT_EQ(cell.HeightAt(5.0f, 5.0f), 1.0f);
  EXPECT_FALSE(cell.Covers(1.5f, 0.5f));
  EXPECT_TRUE(cell.Covers(1.0f, 0.0f));
  EXPECT_FLOAT_EQ(cell.minHeight(), 0.0f);
  EXPECT_FLOAT_EQ(cell.maxHeight(), 1.0f);
  // A grid too small to be one is a flat cell.
  const TerrainHeights broken(1, 5, 1.0f, {0, 0, 0}, {1, 2});
  EXPECT_EQ(broken.columns(), 2);
  EXPECT_FLOAT_EQ(broken.HeightAt(0.5f, 0.5f), 0.0f);
}

TEST_F(TerrainColliderTest, RaysMeetTheSurfaceAtItsHeightAndPassUnderItsEdge) {
  struct Case {
    float x, z;
  };
  for (const Case c : {Case{-10, 3}, Case{0, 0}, Case{7, -5}, Case{15.3f, 11.1f}}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({c.x, 50, c.z}, Vector3::down(), hit)) << c.x;
    EXPECT_NEAR(hit.point.y, heights->HeightAt(c.x, c.z), 1e-3f) << c.x;
    EXPECT_EQ(hit.collider->gameObject().name, "Terrain");
    EXPECT_GT(hit.normal.y, 0.9f);
  }
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({25, 50, 0}, Vector3::down(), hit)) << "past the edge there is no ground";
  // A ray from under the ground does not meet it from inside.
  EXPECT_FALSE(Physics::Raycast({10, 1, 0}, Vector3::up(), hit));
  // A sphere cast down the slope stops on it.
  ASSERT_TRUE(Physics::SphereCast({10, 20, 0}, 0.5f, Vector3::down(), hit, 40));
  EXPECT_NEAR(hit.point.y, heights->HeightAt(hit.point.x, hit.point.z), 0.05f);
  // Overlaps find the terrain under a sphere that touches it.
  EXPECT_FALSE(Physics::OverlapSphere({-5, 0.1f, 0}, 0.2f).empty());
  EXPECT_TRUE(Physics::OverlapSphere({-5, 0.3f, 0}, 0.2f).empty());
}

TEST_F(TerrainColliderTest, BodiesComeToRestOnTheSlopeAndFallPastTheEdge) {
  Rigidbody* onFlat = Ball({-10, 3, 0});
  Rigidbody* past = Ball({30, 3, 0});
  RunFor(3.0);
  EXPECT_NEAR(onFlat->transform().position().y, 0.25f, 0.03f);
  EXPECT_LT(past->transform().position().y, -10.0f);
}

TEST_F(TerrainColliderTest, ABoxSlidingOverTheFlatSeamsDoesNotHop) {
  GameObject* go = CreateGameObject("Crate");
  go->transform().SetPosition({-18, 0.5f, 1});
  go->AddComponent<BoxCollider>();
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetVelocity({6, 0, 3});
  float highest = 0;
  for (int i = 0; i < 90; ++i) {
    Step();
    highest = std::max(highest, go->transform().position().y);
  }
  EXPECT_GT(go->transform().position().x, -15.0f) << "it slid";
  EXPECT_LT(highest, 0.56f) << "no bumps off the triangles' edges";
}

TEST_F(TerrainColliderTest, AWalkerClimbsTheSlopeStandingOnItsSurface) {
  GameObject* go = CreateGameObject("Walker");
  go->transform().SetPosition({-4, 1.1f, 0});
  auto* cc = go->AddComponent<CharacterController>();
  float fall = 0;
  for (int i = 0; i < 360; ++i) {
    if (cc->isGrounded()) fall = -2.0f;
    fall += Physics::gravity().y / 60.0f;
    cc->Move(Vector3(3, fall, 0) / 60.0f);
    Step();
  }
  const Vector3 p = go->transform().position();
  EXPECT_GT(p.x, 12.0f);
  EXPECT_TRUE(cc->isGrounded());
  // Its capsule's bottom stands on the slope (within its skin and the round bottom's lift).
  const float feet = p.y - cc->height / 2;
  EXPECT_NEAR(feet, heights->HeightAt(p.x, p.z), 0.15f);
}

}  // namespace
