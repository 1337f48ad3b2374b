// Scene queries, layer masks and the world's settings.

#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

// Checks ray, sphere and box queries against small scenes whose answers can be worked out by hand.
// A test places colliders, usually box walls on the X axis, then queries at once, with no physics
// step in between, so the queries themselves must pick up the current transforms and enabled
// states. The fixture supplies the wall builder and a helper that turns overlap results into
// comparable name lists. Expected distances follow from the wall's half thickness of 0.5, so
// changing the builder's box size breaks numbers throughout the tests.
class PhysicsQueryTest : public testing_support::RuntimeTest {
 protected:
  GameObject* Wall(const std::string& name, const Vector3& at, int layer = 0, bool trigger = false) {
    GameObject* go = CreateGameObject(name);
    go->layer = layer;
    go->transform().SetPosition(at);
    // The box is centred on the object, so a wall at x = 5 spans x from 4.5 to 5.5 and reaches 2
    // units up, down and to each side in Z.
    go->AddComponent<BoxCollider>([trigger](BoxCollider& b) {
      b.size = {1, 4, 4};
      b.isTrigger = trigger;
    });
    return go;
  }
  // Sorting makes the comparison independent of the order in which the query found things.
  // Duplicates are kept, so a collider listed twice fails the test.
  static std::vector<std::string> Names(const std::vector<Collider*>& found) {
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->gameObject().name);
    std::sort(names.begin(), names.end());
    return names;
  }
  using Names_t = std::vector<std::string>;
};

TEST_F(PhysicsQueryTest, RaycastFindsTheNearestHitWithItsDistancePointAndNormal) {
  Wall("Far", {10, 0, 0});
  GameObject* near = Wall("Near", {5, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider, near->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
  // With no rigidbody above the collider, the hit's transform is the collider's own; a body would
  // take its place.
  EXPECT_EQ(hit.transform(), &near->transform());
  EXPECT_EQ(hit.rigidbody(), nullptr);
  // The near face is at 4.5, just past the limit of 4.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 4.0f));  // out of reach
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 0}), hit));  // no direction

  const std::vector<RaycastHit> all = Physics::RaycastAll(Ray({0, 0, 0}, {1, 0, 0}));
  ASSERT_EQ(all.size(), 2u);
  // Results are expected nearest first, although Far was created before Near.
  EXPECT_EQ(all[0].collider->gameObject().name, "Near");
  EXPECT_EQ(all[1].collider->gameObject().name, "Far");
  EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsQueryTest, MasksLayersAndTriggersDecideWhatACastSees) {
  LayerMask::SetLayerName(9, "Obstacle");
  Wall("Trigger", {2, 0, 0}, 0, true);
  Wall("Ignored", {4, 0, 0}, 2);  // "Ignore Raycast"
  Wall("Obstacle", {6, 0, 0}, 9);
  Wall("Plain", {8, 0, 0}, 0);
  struct Case {
    const char* name;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    const char* first;
  };
  // The walls stand in a row at 2, 4, 6 and 8, so the name returned shows exactly which nearer
  // ones were filtered out. With the Default layer and triggers ignored, Trigger drops out by its
  // flag and Ignored and Obstacle by their layers, which leaves Plain at 8.
  const Case cases[] = {
      {"defaults", LayerMask::DefaultRaycastLayers(), QueryTriggerInteraction::UseGlobal, "Trigger"},
      {"no triggers", LayerMask::DefaultRaycastLayers(), QueryTriggerInteraction::Ignore, "Obstacle"},
      {"everything", LayerMask::All(), QueryTriggerInteraction::Ignore, "Ignored"},
      {"by name", LayerMask::GetMask({"Obstacle"}), QueryTriggerInteraction::Collide, "Obstacle"},
      {"default layer", LayerMask::GetMask({"Default"}), QueryTriggerInteraction::Ignore, "Plain"},
      {"nothing", LayerMask::None(), QueryTriggerInteraction::Collide, ""},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, c.mask, c.triggers);
    // The hit is read only when the cast succeeded; a miss is compared as the empty name.
    EXPECT_EQ(found ? hit.collider->gameObject().name : "", c.first) << c.name;
  }
  // This comes after the table because the "defaults" row needs the global setting to still let
  // triggers be hit. The plain call below names no trigger mode, so it follows the new value and
  // passes over Trigger.
  Physics::SetQueriesHitTriggers(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Obstacle");
  EXPECT_EQ(LayerMask::NameToLayer("Obstacle"), 9);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
}

TEST_F(PhysicsQueryTest, QueriesSeeMovedDisabledAndInactiveCollidersAsTheyAreNow) {
  GameObject* wall = Wall("Wall", {5, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  wall->transform().SetPosition({3, 0, 0});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);  // without a physics step in between
  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  wall->GetComponent<BoxCollider>()->SetEnabled(true);
  wall->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // The sphere sits at the wall's centre, so only the inactive state can keep it out of the list.
  EXPECT_TRUE(Physics::OverlapSphere({3, 0, 0}, 1).empty());
  wall->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // A fresh object is seen before any step.
  Wall("New", {1, 0, 0});
  // New has its face at 0.5, in front of the wall at 3, so finding it proves the cast saw the new
  // object and not just the old one.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "New");
}

TEST_F(PhysicsQueryTest, ACastThatStartsInsideAColliderDoesNotHitIt) {
  Wall("Around", {0, 0, 0});
  Wall("Beyond", {5, 0, 0});
  RaycastHit hit;
  // Around spans x from -0.5 to 0.5 and so contains the origin. The cast passes out through it and
  // reports Beyond.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Beyond");
  EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {1, 0, 0})).size(), 1u);
}

TEST_F(PhysicsQueryTest, RaysHitTheGroundPlaneExactlyFromAboveOnly) {
  GameObject* ground = CreateGameObject("Ground");
  ground->transform().SetPosition({0, 1.5f, 0});
  ground->AddComponent<GroundCollider>();
  RaycastHit hit;
  // The direction is deliberately not of unit length. The ray drops 78.5 units along a direction
  // about 1.063 long, so the distance must come out near 83.4, in world units and not in multiples
  // of the direction.
  ASSERT_TRUE(Physics::Raycast({1234, 80, -987}, Vector3(0.3f, -1, 0.2f), hit));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
  EXPECT_NEAR(hit.distance, Vector3::Distance({1234, 80, -987}, hit.point), 1e-2f);
  EXPECT_EQ(hit.normal, Vector3::up());
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::down(), hit));  // from under the ground
  EXPECT_FALSE(Physics::Raycast({0, 3, 0}, Vector3::up(), hit));
  // The centre is 0.5 above the plane at 1.5, so a radius of 0.6 reaches it and 0.4 does not.
  EXPECT_TRUE(Physics::CheckSphere({0, 2, 0}, 0.6f));
  EXPECT_FALSE(Physics::CheckSphere({0, 2, 0}, 0.4f));
}

TEST_F(PhysicsQueryTest, SphereCastStopsAtContactAndSkipsWhatItStartsIn) {
  Wall("Wall", {5, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Wall");
  EXPECT_NEAR(hit.distance, 4.0f, 0.01f);  // the face at 4.5 less the radius
  EXPECT_NEAR(hit.point.x, 4.5f, 0.01f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 0.01f);
  // Passing beside the wall within the radius still hits it.
  EXPECT_TRUE(Physics::SphereCast({0, 2.3f, 0}, 0.5f, {1, 0, 0}, hit));
  // The wall's top is at y = 2. A ray at 2.3 clears it, while the sphere's underside at 1.8 does
  // not.
  EXPECT_FALSE(Physics::Raycast({0, 2.3f, 0}, {1, 0, 0}, hit));
  // Starting in contact with a collider: that one is not hit, the next one is.
  Wall("Close", {0.6f, 0, 0});
  // Close spans x from 0.1 to 1.1. The sphere's centre is outside it but its surface reaches 0.5,
  // so overlap at the start is what excludes a collider, not containing the centre.
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Wall");
  // Contact with Wall comes at 4, beyond the limit of 3, and Close is still skipped, so nothing is
  // left to hit.
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 3.0f));
}

TEST_F(PhysicsQueryTest, SphereCastLandsOnTheGround) {
  CreateGameObject("Ground")->AddComponent<GroundCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 5, 0}, 0.5f, Vector3::down(), hit));
  // The sphere's centre travels 5 less the radius, while the hit point lies on the plane itself.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
}

TEST_F(PhysicsQueryTest, OverlapsListEachColliderOnceByShapeAndMask) {
  Wall("A", {0, 0, 0});
  Wall("B", {3, 0, 0}, 9);
  Wall("Zone", {-3, 0, 0}, 0, true);
  // A body with two child colliders: both are listed.
  GameObject* cart = CreateGameObject("Cart");
  // Ten units along Z keeps the cart clear of the walls, which end at z = 2.
  cart->transform().SetPosition({0, 0, 10});
  cart->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetUseGravity(false); });
  for (const char* name : {"Front", "Back"}) {
    GameObject* part = CreateGameObject(name);
    part->transform().SetParent(&cart->transform(), false);
    part->transform().SetLocalPosition({0, 0, std::string(name) == "Front" ? 0.5f : -0.5f});
    part->AddComponent<BoxCollider>([](BoxCollider& b) { b.size = {1, 1, 0.9f}; });
  }
  // The facing sides of A and B are at 0.5 and 2.5, each 1 unit from the centre at 1.5. A radius
  // of 1.1 touches both and 0.9 neither.
  EXPECT_EQ(Names(Physics::OverlapSphere({1.5f, 0, 0}, 1.1f)), (Names_t{"A", "B"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({1.5f, 0, 0}, 0.9f)), Names_t{});
  EXPECT_EQ(Names(Physics::OverlapSphere({1.5f, 0, 0}, 1.1f, LayerMask::Of(9))), (Names_t{"B"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({-1.5f, 0, 0}, 1.1f)), (Names_t{"A", "Zone"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({-1.5f, 0, 0}, 1.1f, LayerMask::All(), QueryTriggerInteraction::Ignore)),
            (Names_t{"A"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 10}, 2)), (Names_t{"Back", "Front"}));
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));
  // The sphere is inside A, but A is on layer 0 and the mask admits only layer 9.
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f, LayerMask::Of(9)));
  // A long thin box reaches both walls only when turned along X.
  const Vector3 half{0.1f, 0.1f, 2.0f};
  // These are half extents: unturned, the box covers x from 1.4 to 1.6 and touches nothing. Turned
  // by 90 degrees it covers -0.5 to 3.5 and cuts into both walls.
  EXPECT_EQ(Names(Physics::OverlapBox({1.5f, 0, 0}, half, Quaternion::identity())), Names_t{});
  EXPECT_EQ(Names(Physics::OverlapBox({1.5f, 0, 0}, half, Quaternion::Euler(0, 90, 0))), (Names_t{"A", "B"}));
}

TEST_F(PhysicsQueryTest, HitsOnAChildColliderNameTheBody) {
  GameObject* truck = CreateGameObject("Truck");
  auto* rb = truck->AddComponent<Rigidbody>([](Rigidbody& r) { r.SetUseGravity(false); });
  GameObject* bed = CreateGameObject("Bed");
  bed->transform().SetParent(&truck->transform(), false);
  bed->transform().SetLocalPosition({5, 0, 0});
  bed->AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider, bed->GetComponent<BoxCollider>());
  // The collider stays the child's own, while the rigidbody and transform come from the parent
  // that carries the body.
  EXPECT_EQ(hit.rigidbody(), rb);
  EXPECT_EQ(hit.transform(), &truck->transform());
}

TEST_F(PhysicsQueryTest, ClosestPointAndBoundsFollowTheShape) {
  GameObject* box = Wall("Box", {0, 0, 0});
  box->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // the 4 m side now runs along X
  const Collider& c = *box->GetComponent<BoxCollider>();
  // A point inside the shape is returned unchanged. Without the rotation the box would end at x =
  // 0.5 and this point would be moved.
  EXPECT_EQ(Physics::ClosestPoint({1, 0, 0}, c), Vector3(1, 0, 0));  // inside
  const Vector3 out = Physics::ClosestPoint({5, 0, 3}, c);
  EXPECT_NEAR(out.x, 2.0f, 1e-4f);
  EXPECT_NEAR(out.z, 0.5f, 1e-4f);
  const Bounds b = c.bounds();
  EXPECT_NEAR(b.extents.x, 2.0f, 1e-4f);
  EXPECT_NEAR(b.extents.z, 0.5f, 1e-4f);

  GameObject* ball = CreateGameObject("Ball");
  ball->transform().SetPosition({10, 0, 0});
  ball->transform().SetLocalScale({2, 2, 2});
  auto* sphere = ball->AddComponent<SphereCollider>([](SphereCollider& s) { s.radius = 0.5f; });
  // The ball's centre at 10 plus its scaled radius gives 11.
  EXPECT_NEAR(sphere->ClosestPoint({20, 0, 0}).x, 11.0f, 1e-4f);  // scaled radius 1

  GameObject* pill = CreateGameObject("Pill");
  pill->transform().SetPosition({20, 0, 0});
  auto* capsule = pill->AddComponent<CapsuleCollider>([](CapsuleCollider& k) {
    k.radius = 0.5f;
    k.height = 3;
  });
  // The height includes the round caps, so the top is at 3 / 2 = 1.5. The straight part runs to y
  // = 1 either way, so at y = 0.5 the side is one full radius out, at 20.5.
  EXPECT_NEAR(capsule->ClosestPoint({20, 10, 0}).y, 1.5f, 1e-4f);
  EXPECT_NEAR(capsule->ClosestPoint({25, 0.5f, 0}).x, 20.5f, 1e-4f);

  RaycastHit hit;
  EXPECT_TRUE(capsule->Raycast(Ray({20, 10, 0}, Vector3::down()), hit, 20));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  // The ray goes through the pill, but the ball spans only x from 9 to 11, so asking the ball
  // alone must give a miss.
  EXPECT_FALSE(sphere->Raycast(Ray({20, 10, 0}, Vector3::down()), hit, 20));  // only that collider
}

TEST_F(PhysicsQueryTest, CharacterControllersAreSeenByQueries) {
  GameObject* player = CreateGameObject("Player");
  player->transform().SetPosition({5, 0, 0});
  player->AddComponent<CharacterController>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Player");
  // The controller is added with its default shape, whose surface is 0.5 from the centre at 5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

}  // namespace
