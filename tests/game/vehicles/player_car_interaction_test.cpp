// The player's side of a ride: seated and carried along, then put down at a free spot.

#include "game/vehicles/player_car_interaction.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/player/player_rig.h"
#include "game/player/player_stats.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace vehicle_testing;
using palmgrove::PlayerCarInteraction;

class PlayerCarInteractionTest : public testing_support::RuntimeTest {
 protected:
  // Makes a solid box centred on the given point. The size is the full edge length, so a 1 m box
  // reaches 0.5 m to each side.
  static GameObject* Blocker(const Vector3& at, const Vector3& size) {
    BuildScope build;
    GameObject* go = CreateGameObject("Blocker");
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider>([&](BoxCollider& c) { c.size = size; });
    return go;
  }
};

TEST_F(PlayerCarInteractionTest, TheFirstFreeSpotNearTheBaseIsChosen) {
  // Set 5 m up in a test that builds no ground, so that the blockers decide which spots are free.
  const Vector3 base{0, 5, 0};
  // The clearance radius a spot needs and the distance to the spots around the base. A 1 m box
  // blocks just its own spot: the next one is 1.5 m away, 1 m from the box's face, which is more
  // than the 0.6 m needed.
  const float r = 0.6f, d = 1.5f;
  struct Case {
    const char* blocked;
    std::vector<Vector3> blockers;  // 1 m boxes
    Vector3 expected;
  };
  // Each row blocks one more spot than the row before, which spells out the search order: the
  // base, +x, -x, +z, -z, then straight up. The chosen spot is raised by 0.1 m.
  const Case cases[] = {
      {"nothing", {}, base + Vector3(0, 0.1f, 0)},
      {"the base", {base}, base + Vector3(d, 0.1f, 0)},
      {"base, +x", {base, base + Vector3(d, 0, 0)}, base + Vector3(-d, 0.1f, 0)},
      {"base, ±x", {base, base + Vector3(d, 0, 0), base + Vector3(-d, 0, 0)}, base + Vector3(0, 0.1f, d)},
      {"base, ±x, +z",
       {base, base + Vector3(d, 0, 0), base + Vector3(-d, 0, 0), base + Vector3(0, 0, d)},
       base + Vector3(0, 0.1f, -d)},
      {"base and four sides",
       {base, base + Vector3(d, 0, 0), base + Vector3(-d, 0, 0), base + Vector3(0, 0, d), base + Vector3(0, 0, -d)},
       base + Vector3(0, d + 0.1f, 0)},
  };
  for (const Case& c : cases) {
    std::vector<GameObject*> made;
    for (const Vector3& at : c.blockers) made.push_back(Blocker(at, {1, 1, 1}));
    EXPECT_NEAR(Vector3::Distance(PlayerCarInteraction::FindSafeExitPosition(base, r, d), c.expected), 0, 1e-4f)
        << "blocked: " << c.blocked;
    // The step lets the destroyed boxes leave the scene, so they cannot block a spot in the next
    // case.
    for (GameObject* go : made) Destroy(go);
    Step();
  }

  // A wide slab 1.1 m thick above the base leaves the spots straight up: 1.5 m still touches it,
  // 2 m is the first free one. A tall block leaves nothing, and the player goes 1 m above the base.
  GameObject* slab = Blocker(base, {5, 2.2f, 5});
  // The slab reaches 2.5 m sideways and so covers the four side spots. Its top is 1.1 m above the
  // base, 0.4 m below the 1.5 m spot, which is too close for a 0.6 m radius, but 0.9 m below the 2
  // m spot.
  EXPECT_NEAR(Vector3::Distance(PlayerCarInteraction::FindSafeExitPosition(base, r, d), base + Vector3(0, 2.1f, 0)), 0,
              1e-4f);
  Destroy(slab);
  Blocker(base, {10, 10, 10});
  Step();
  // This block reaches 5 m in each direction, past the places the search tries. The fallback is a
  // fixed 1 m above the base, without the extra 0.1 m.
  EXPECT_NEAR(Vector3::Distance(PlayerCarInteraction::FindSafeExitPosition(base, r, d), base + Vector3(0, 1, 0)), 0,
              1e-4f);
}

TEST_F(PlayerCarInteractionTest, TriggersDoNotBlockASpot) {
  BuildScope build;
  GameObject* zone = CreateGameObject("Zone");
  zone->AddComponent<BoxCollider>([](BoxCollider& c) {
    // Large enough to enclose the tested spot completely, so the spot would count as blocked if
    // the box were solid.
    c.size = {4, 4, 4};
    c.isTrigger = true;
  });
  EXPECT_TRUE(PlayerCarInteraction::IsFreeSpot({0, 0, 0}, 0.6f));
}

TEST_F(PlayerCarInteractionTest, TheSeatedPlayerRidesAlongAndComesBackWithEverythingSwitchedOn) {
  player_testing::PlayerRig player = player_testing::BuildPlayerRig();
  auto* rider = player.player->AddComponent<PlayerCarInteraction>();
  TruckRig truck = BuildTruck({.position = {-2.5f, 0.02f, 0}, .withBed = false, .withController = false});
  Step();
  // Switched off before the ride, switched on after it all the same.
  player.stats->SetEnabled(false);

  truck.entry->EnterCar(player.player);
  ASSERT_TRUE(rider->IsInCar());
  EXPECT_EQ(rider->CurrentCar(), truck.entry);
  EXPECT_FALSE(player.player->activeSelf());
  EXPECT_EQ(player.player->transform().parent(), &truck.truck->transform());
  EXPECT_FALSE(player.controller->enabled());
  EXPECT_FALSE(player.capsule->enabled());
  // The riding component is not among the parts switched off for the ride.
  EXPECT_TRUE(rider->enabled());
  const Transform* seat = truck.truck->transform().Find("SitPosition");
  EXPECT_NEAR(Vector3::Distance(player.player->transform().position(), seat->position()), 0, 1e-4f);

  // Carried along.
  truck.truck->GetComponent<Rigidbody>()->SetIsKinematic(true);
  truck.truck->transform().SetPosition({-2.5f, 0.02f, 20});
  Step();
  EXPECT_NEAR(player.player->transform().position().z, seat->position().z, 1e-4f);
  // The check against the seat would also pass if neither had moved, so this one proves that the
  // ride went somewhere.
  EXPECT_GT(player.player->transform().position().z, 19);

  truck.entry->ExitCar();
  EXPECT_FALSE(rider->IsInCar());
  EXPECT_TRUE(player.player->activeSelf());
  EXPECT_EQ(player.player->transform().parent(), nullptr);
  EXPECT_TRUE(player.controller->enabled());
  EXPECT_TRUE(player.stats->enabled());
  EXPECT_TRUE(player.capsule->enabled());
  // Beside the driver's door: the vehicle's first child, raised by 0.1 m.
  EXPECT_NEAR(
      Vector3::Distance(player.player->transform().position(), truck.exitMarker->position() + Vector3(0, 0.1f, 0)), 0,
      1e-4f);
  EXPECT_EQ(rider->CurrentCar(), nullptr);
  // Gives the player time to drop the 0.1 m they were raised by and to settle.
  RunFor(1);
  EXPECT_TRUE(player.controller->IsGrounded()) << "standing on the ground again";
}

TEST_F(PlayerCarInteractionTest, AVehicleWithoutChildrenLetsThePlayerOutAheadOfWhereTheySat) {
  BuildGround();
  GameObject* cart = nullptr;
  {
    BuildScope build;
    cart = CreateGameObject("Cart");
    cart->transform().SetPosition({0, 1, 10});
  }
  auto* entry = cart->AddComponent<palmgrove::CarEntrySystem>();
  GameObject* player = nullptr;
  {
    BuildScope build;
    player = CreateGameObject("Player");
    player->SetTag("Player");
    player->transform().SetPosition({0, 1, 9});
    player->AddComponent<PlayerCarInteraction>();
  }
  Step();
  // The entry system made its two markers; take them away again.
  while (cart->transform().childCount() > 0) {
    GameObject& marker = cart->transform().GetChild(0)->gameObject();
    // Detaching lowers the child count at once, so the loop ends even if the destroyed marker
    // lingers until the end of the frame.
    marker.transform().SetParent(nullptr);
    Destroy(&marker);
  }
  Step();
  entry->EnterCar(player);
  ASSERT_TRUE(entry->IsPlayerInside());
  // Taken after boarding, because the exit is measured from the seated position and not from where
  // the player stood before.
  const Vector3 seat = player->transform().position();
  entry->ExitCar();
  // With no first child to serve as the exit, the player is put 1.5 m ahead of the seat along the
  // unrotated cart's +z, and raised by 0.1 m.
  EXPECT_NEAR(Vector3::Distance(player->transform().position(), seat + Vector3(0, 0.1f, 1.5f)), 0, 1e-4f);
  PlayerCarInteraction* rider = player->GetComponent<PlayerCarInteraction>();
  rider->ExitCar();  // not in a car: nothing
  EXPECT_FALSE(rider->IsInCar());
}

}  // namespace
