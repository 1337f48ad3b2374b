/*
 * Tests path finding on a square of ground with obstacles carved out of it, and agents that walk
 * the paths found. Surfaces and obstacles are components that feed the mesh held by the runtime's
 * NavigationSystem; tests query that mesh directly or through an agent's SetDestination. An
 * obstacle needs a frame before it counts and Flush brings the mesh up to date, so tests with a
 * standing obstacle call Step and then Flush before they query.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_system.h"
#include "engine/navigation/recast_navigation_mesh.h"
#include "engine/navigation/straight_line_navigation.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

// Height is dropped, so a path point lying slightly above or below the ground does not change the
// distance.
float Across(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, 0, a.z - b.z}.magnitude(); }

// The least distance across the ground from `centre` to any point of the path.
float Clearance(const Vector3& start, const std::vector<Vector3>& corners, const Vector3& centre) {
  // The start is measured by itself and opens the first leg, so the result is right whether or not
  // the corners repeat it, and an empty path still gives a distance.
  float least = Across(start, centre);
  Vector3 from = start;
  for (const Vector3& to : corners) {
    // Each leg is sampled at 51 points; on a 20 m leg they are 0.4 m apart, so the result can be
    // slightly above the true least distance.
    for (int i = 0; i <= 50; ++i) least = std::min(least, Across(Vector3::Lerp(from, to, i / 50.0f), centre));
    from = to;
  }
  return least;
}

class NavigationTest : public testing_support::RuntimeTest {
 protected:
  NavigationSystem& Navigation() { return rt().System<NavigationSystem>(); }

  // A flat 40 m square of ground at height 0, made the runtime's surface.
  NavMeshSurface& MakeGround() {
    GameObject* ground = CreateGameObject("Ground");
    return *ground->AddComponent<NavMeshSurface>([](NavMeshSurface& s) { s.size = {40, 6, 40}; });
  }
  NavMeshObstacle& MakeRock(const Vector3& at, float radius) {
    GameObject* rock = CreateGameObject("Rock");
    rock->transform().SetPosition(at);
    return *rock->AddComponent<NavMeshObstacle>([&](NavMeshObstacle& o) {
      o.radius = radius;
      o.height = 2;
      // Raised by half the height of 2, so that the rock stands on the ground.
      o.center = {0, 1, 0};
    });
  }
  std::vector<Vector3> Path(const Vector3& from, const Vector3& to) {
    std::vector<Vector3> corners;
    NavigationMesh* mesh = Navigation().mesh();
    // A fatal assertion cannot be used in a function that returns a value, so a missing mesh is
    // reported here and the call below is skipped.
    EXPECT_NE(mesh, nullptr);
    if (mesh) {
      EXPECT_TRUE(mesh->CalculatePath(from, to, corners));
    }
    return corners;
  }
};

TEST_F(NavigationTest, APathGoesAroundACarvedObstacleAndStraightAgainOnceItIsGone) {
  MakeGround();
  // The line passes 0.3 m beside the rock's centre, which makes one way around shorter than the
  // other.
  const Vector3 from{-10, 0, 0.3f}, to{10, 0, 0.3f};
  EXPECT_FALSE(Navigation().hasMesh() && Navigation().mesh() == nullptr);
  const std::vector<Vector3> open = Path(from, to);
  ASSERT_EQ(open.size(), 2u) << "nothing in the way: a straight line";
  EXPECT_LT(Across(open.back(), to), 0.1f);

  NavMeshObstacle& rock = MakeRock({0, 0, 0}, 2);
  Step();  // the rock's first frame carves it
  Navigation().Flush();
  const std::vector<Vector3> around = Path(from, to);
  EXPECT_GE(around.size(), 3u) << "the path bends around the rock";
  EXPECT_GE(Clearance(from, around, {0, 0, 0}), 2.0f) << "and never crosses it";
  EXPECT_LT(Across(around.back(), to), 0.1f);

  // The rock stays in the scene and only its hole is taken back; Flush is enough for that, without
  // another frame.
  rock.SetCarving(false);
  Navigation().Flush();
  EXPECT_EQ(Path(from, to).size(), 2u);
}

TEST_F(NavigationTest, ObstaclesStandingBeforeTheMeshIsBuiltAreCarvedIntoIt) {
  MakeRock({0, 0, 0}, 1.5f);
  // The two circles touch at z = 1.5, exactly on the line walked below, so the path has to go
  // around the pair.
  MakeRock({0, 0, 3}, 1.5f);
  Step();
  EXPECT_EQ(Navigation().obstacleCount(), 2u);
  MakeGround();
  Navigation().Flush();  // the first use builds the mesh
  const std::vector<Vector3> around = Path({-8, 0, 1.5f}, {8, 0, 1.5f});
  EXPECT_GE(Clearance({-8, 0, 1.5f}, around, {0, 0, 0}), 1.5f);
  EXPECT_GE(Clearance({-8, 0, 1.5f}, around, {0, 0, 3}), 1.5f);
}

TEST_F(NavigationTest, ABoxTurnedAboutTheVerticalCarvesAlongItsOwnLength) {
  MakeGround();
  GameObject* wall = CreateGameObject("Wall");
  wall->transform().SetPosition({0, 0, 0});
  wall->transform().SetRotation(Quaternion::Euler(0, 45, 0));  // its length now runs along (1, 0, 1)
  wall->AddComponent<NavMeshObstacle>([](NavMeshObstacle& o) {
    o.shape = NavMeshObstacle::Shape::Box;
    o.size = {1, 2, 12};
    o.center = {0, 1, 0};
  });
  Step();
  Navigation().Flush();
  Vector3 onMesh;
  NavigationMesh& mesh = *Navigation().mesh();
  // This point is about 4.95 m along the wall, within its half length of 6, and the 0.2 m search
  // cannot leave its half width of 0.5.
  EXPECT_FALSE(mesh.SamplePosition({3.5f, 0, 3.5f}, 0.2f, onMesh)) << "inside the turned wall";
  EXPECT_TRUE(mesh.SamplePosition({-3.5f, 0, 3.5f}, 0.2f, onMesh)) << "where it would stand turned the other way";
  EXPECT_TRUE(mesh.SamplePosition({0, 0, 5}, 0.2f, onMesh)) << "where it would stand unturned";
}

TEST_F(NavigationTest, AnAgentWalksItsPathAroundTheObstacleAndStopsShortOfTheEnd) {
  MakeGround();
  MakeRock({0, 0, 0}, 2);
  GameObject* walker = CreateGameObject("Walker");
  walker->transform().SetPosition({-10, 0, 0.2f});
  auto* agent = walker->AddComponent<NavMeshAgent>([](NavMeshAgent& a) {
    a.speed = 4;
    a.stoppingDistance = 1;
  });
  Step();
  Navigation().Flush();
  ASSERT_TRUE(agent->SetDestination({10, 0, 0.2f}));
  float closest = 100;
  // Ten seconds at 4 m/s allow 40 m, about twice the way, so the agent has long stopped when the
  // loop ends.
  for (int i = 0; i < 60 * 10; ++i) {
    Step();
    closest = std::min(closest, Across(walker->transform().position(), {0, 0, 0}));
  }
  EXPECT_GE(closest, 2.0f) << "it never walked into the rock";
  EXPECT_NEAR(Across(walker->transform().position(), {10, 0, 0.2f}), 1.0f, 0.05f) << "stopped at its stopping distance";
  // Stopping short does not drop the path: the agent still has it, with the stopping distance left
  // to go.
  EXPECT_TRUE(agent->hasPath());
  EXPECT_LT(agent->remainingDistance(), 1.01f);
  EXPECT_GT(walker->transform().forward().x, 0.5f) << "it faces the way it walked";
}

TEST_F(NavigationTest, AnAgentPlansAgainWhenAnObstacleIsCarvedAcrossItsPath) {
  MakeGround();
  GameObject* walker = CreateGameObject("Walker");
  walker->transform().SetPosition({-10, 0, 0.2f});
  auto* agent = walker->AddComponent<NavMeshAgent>([](NavMeshAgent& a) { a.speed = 4; });
  Step();
  ASSERT_TRUE(agent->SetDestination({10, 0, 0.2f}));
  ASSERT_EQ(agent->pathCorners().size(), 1u);
  // The rock appears after the path was planned, and Flush is not called: the frames alone must
  // carve it and bring the agent to a new path.
  MakeRock({0, 0, 0}, 2);
  float closest = 100;
  for (int i = 0; i < 60 * 10; ++i) {
    Step();
    closest = std::min(closest, Across(walker->transform().position(), {0, 0, 0}));
  }
  EXPECT_GE(closest, 1.95f);
  EXPECT_LT(Across(walker->transform().position(), {10, 0, 0.2f}), 0.05f);
}

TEST_F(NavigationTest, WithoutASurfaceAnAgentFindsNoPathAndStandsStill) {
  GameObject* walker = CreateGameObject("Walker");
  walker->transform().SetPosition({1, 0, 1});
  auto* agent = walker->AddComponent<NavMeshAgent>();
  Step();
  EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
  RunFor(1);
  EXPECT_EQ(walker->transform().position(), (Vector3{1, 0, 1}));

  Navigation().SetMesh(std::make_shared<StraightLineNavigation>());
  EXPECT_TRUE(agent->SetDestination({5, 0, 1}));
  // The way is 4 m, which the agent's default speed has to cover in 2 seconds; the comparison
  // after it is exact, so the agent must land on the target itself.
  RunFor(2);
  EXPECT_EQ(walker->transform().position(), (Vector3{5, 0, 1}));
}

}  // namespace
