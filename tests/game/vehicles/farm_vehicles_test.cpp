// The farm's truck and factory as the scene builds them.

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/text.h"
#include "game/content/game_setup.h"
#include "game/player/first_person_controller.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/palm_fruit_sell_zone.h"
#include "game/vehicles/pickup_truck_controller.h"
#include "game/vehicles/player_car_interaction.h"
#include "game/vehicles/truck_bed_collector.h"
#include "game/vehicles/truck_bed_fruit_loader.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

class FarmVehiclesTest : public testing_support::RuntimeTest {
 protected:
  FarmVehiclesTest() {
    StartGame(rt());
    Step();
  }
};

TEST_F(FarmVehiclesTest, TheTruckStandsReadyBesideTheFieldWithAnEmptyBed) {
  GameObject* truck = GameObject::FindWithTag("Truck");
  ASSERT_NE(truck, nullptr);
  auto* driver = truck->GetComponent<PickupTruckController>();
  auto* entry = truck->GetComponent<CarEntrySystem>();
  ASSERT_TRUE(driver && entry);
  EXPECT_FALSE(entry->IsPlayerInside());
  EXPECT_EQ(truck->transform().GetChild(0)->gameObject().name, "ExitPosition");
  EXPECT_TRUE(PlayerCarInteraction::IsFreeSpot(truck->transform().GetChild(0)->position(), 0.6f));

  auto* collector = truck->GetComponentInChildren<TruckBedCollector>();
  auto* loader = truck->GetComponentInChildren<TruckBedFruitLoader>();
  ASSERT_TRUE(collector && loader);
  EXPECT_EQ(collector->Capacity(), 15);
  EXPECT_EQ(loader->fruitSlots.size(), 15u);
  EXPECT_TRUE(collector->GetLoadedFruits().empty());
  EXPECT_FALSE(log().ContainsPart("[TruckBedFruitLoader] Slot kurang"));

  // Walking, the player's camera draws; the truck's waits.
  const Camera* main = Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->transform().IsChildOf(GameObject::FindWithTag("Player")->transform()));
  EXPECT_NE(GameObject::FindWithTag("Player")->GetComponent<PlayerCarInteraction>(), nullptr);
}

TEST_F(FarmVehiclesTest, TheFactoryIsADriveUpTheRoadWithItsSellPointInTheYard) {
  const GameObject* truck = GameObject::FindWithTag("Truck");
  const GameObject* factory = GameObject::FindWithTag("scene_pabrik");
  ASSERT_TRUE(truck && factory);
  EXPECT_NE(factory->GetComponent<BoxCollider>(), nullptr);
  const auto* zone = FindObjectOfType<PalmFruitSellZone>();
  ASSERT_NE(zone, nullptr);
  const float drive = Vector3::Distance(truck->transform().position(), zone->transform().position());
  EXPECT_GT(drive, 60);
  EXPECT_LT(drive, 150);
  EXPECT_FALSE(zone->IsTruckInRange());
  // The factory's front stands beyond the sell radius, so a truck at the point is clear of it.
  const Bounds walls = factory->GetComponent<BoxCollider>()->bounds();
  EXPECT_GT(walls.min().z - zone->transform().position().z, zone->sellRadius);
}

// The road to the factory runs over no plot: a palm on any plot stands beside it.
TEST_F(FarmVehiclesTest, TheRoadRunsClearOfEveryPlot) {
  const GameObject* road = GameObject::Find("JalanPabrik");
  ASSERT_NE(road, nullptr);
  const auto* mesh = road->GetComponent<MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  const Vector3 at = road->transform().position();
  const float roadLeft = at.x - mesh->size.x / 2, roadRight = at.x + mesh->size.x / 2;
  const float roadStart = at.z - mesh->size.z / 2, roadEnd = at.z + mesh->size.z / 2;
  for (int plot = 1; plot <= 12; ++plot) {
    const GameObject* go = GameObject::Find("Plot_" + std::to_string(plot));
    ASSERT_NE(go, nullptr) << plot;
    const Vector3 p = go->transform().position();
    const auto* area = go->GetComponent<BoxCollider>();
    const float half = area->size.x / 2;
    const bool across = p.x + half > roadLeft && p.x - half < roadRight;
    const bool along = p.z + half > roadStart && p.z - half < roadEnd;
    EXPECT_FALSE(across && along) << "the road runs over Plot_" << plot;
  }
  EXPECT_GT(roadEnd, FindObjectOfType<PalmFruitSellZone>()->transform().position().z - 1) << "it reaches the factory";
}

TEST_F(FarmVehiclesTest, TheHudShowsTheLoadAndHidesWhatIsNotWantedYet) {
  EXPECT_EQ(GameObject::Find("FruitCountText")->GetComponent<Text>()->text, "Buah: 0");
  EXPECT_EQ(GameObject::Find("SellPanel"), nullptr);
  EXPECT_EQ(GameObject::Find("SellSuccessPanel"), nullptr);
  EXPECT_EQ(GameObject::Find("TombolMobil"), nullptr);
  EXPECT_EQ(GameObject::Find("DriveControls"), nullptr);
}

TEST_F(FarmVehiclesTest, InMobileControlTheDrivingButtonsShowForTheRide) {
  FirstPersonController::Instance()->SetControllerMode(FirstPersonController::ControllerMode::Mobile);
  GameObject* truck = GameObject::FindWithTag("Truck");
  auto* entry = truck->GetComponent<CarEntrySystem>();
  GameObject* player = GameObject::FindWithTag("Player");
  player->transform().SetPosition(truck->transform().position() + Vector3(2, 1, 0));
  StepFrames(2);
  ASSERT_NE(GameObject::Find("TombolMobil"), nullptr) << "the enter button beside the truck";
  ASSERT_TRUE(ClickObjectByName("TombolMobil"));
  ASSERT_TRUE(entry->IsPlayerInside());
  Step();
  EXPECT_NE(GameObject::Find("DriveControls"), nullptr);
  EXPECT_NE(GameObject::Find("TombolMaju"), nullptr);
  EXPECT_NE(GameObject::Find("LookPadMobil"), nullptr);
  EXPECT_EQ(GameObject::Find("MobileControls"), nullptr) << "the walking controls wait for the walk";
  ASSERT_TRUE(ClickObjectByName("TombolMobil"));
  EXPECT_FALSE(entry->IsPlayerInside());
  Step();
  EXPECT_EQ(GameObject::Find("DriveControls"), nullptr);
  EXPECT_NE(GameObject::Find("MobileControls"), nullptr);
}

}  // namespace

namespace {

// At the wheel in PC control the mouse turns the driving camera, as the look pad does on a
// phone: steady motion to the right for a second and a half swings it round in front of the
// truck, so that the player can look back the way they came.
TEST_F(FarmVehiclesTest, AtTheWheelTheMouseSwingsTheDrivingCameraRound) {
  GameObject* truck = GameObject::FindWithTag("Truck");
  GameObject* player = GameObject::FindWithTag("Player");
  player->transform().SetPosition(truck->transform().position() + Vector3(2, 1, 0));
  StepFrames(2);
  InputSystem& input = rt().System<InputSystem>();
  input.QueueKey(KeyCode::F, true);
  Step();
  input.QueueKey(KeyCode::F, false);
  Step();
  ASSERT_TRUE(truck->GetComponent<CarEntrySystem>()->IsPlayerInside());
  const Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  RunFor(1);  // the camera settles behind the truck
  auto aheadOfTheTruck = [&] {
    const Transform& t = truck->transform();
    Vector3 offset = camera->transform().position() - t.position();
    offset.y = 0;
    return Vector3::Dot(offset.normalized(), t.forward());
  };
  ASSERT_LT(aheadOfTheTruck(), -0.8f) << "behind the truck";
  for (int frame = 0; frame < 90; ++frame) {
    input.QueueMouseMotion(12, 0);
    Step();
  }
  RunFor(1);
  EXPECT_GT(aheadOfTheTruck(), 0.8f) << "in front of the truck, looking back";
}

}  // namespace
