// The farm's truck and factory as the scene builds them.

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"
#include "engine/ui/text.h"
#include "game/content/game_setup.h"
#include "game/player/first_person_controller.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/car_factory_collision_popup.h"
#include "game/vehicles/palm_fruit_sell_zone.h"
#include "game/vehicles/pickup_truck_controller.h"
#include "game/vehicles/player_car_interaction.h"
#include "game/vehicles/torvane_camera_controller.h"
#include "game/vehicles/torvane_car_controller.h"
#include "game/vehicles/torvane_light_controller.h"
#include "game/vehicles/torvane_sound_controller.h"
#include "game/vehicles/torvane_wheel_friction_controller.h"
#include "game/vehicles/truck_bed_collector.h"
#include "game/vehicles/truck_bed_fruit_loader.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

// Checks the farm as the whole game builds it, rather than vehicles assembled by hand. The
// fixture's constructor starts the game and runs one step, so each test begins with a finished
// scene and finds its objects by tag or name. Some tests only read components and positions. The
// others move the player beside a vehicle, get in by key or on-screen button and step frames, then
// look at which cameras, lights and panels have changed. Entering always needs the player placed
// near the vehicle first and a step for the entry component to notice.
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
  // The exit spot is expected as the very first child, because the checks here reach it by index;
  // adding another child before it would break them.
  EXPECT_EQ(truck->transform().GetChild(0)->gameObject().name, "ExitPosition");
  EXPECT_TRUE(PlayerCarInteraction::IsFreeSpot(truck->transform().GetChild(0)->position(), 0.6f));

  auto* collector = truck->GetComponentInChildren<TruckBedCollector>();
  auto* loader = truck->GetComponentInChildren<TruckBedFruitLoader>();
  ASSERT_TRUE(collector && loader);
  EXPECT_EQ(collector->Capacity(), 15);
  // One slot for each fruit of the capacity: the two numbers are set on different components, so a
  // change to one needs the same change to the other.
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
  // The gap is measured along z alone, from the sell point to the near face of the factory's box,
  // so it holds only while the factory lies further along +z than the point.
  EXPECT_GT(walls.min().z - zone->transform().position().z, zone->sellRadius);
}

// The road to the factory runs over no plot: a palm on any plot stands beside it.
TEST_F(FarmVehiclesTest, TheRoadRunsClearOfEveryPlot) {
  const GameObject* road = GameObject::Find("JalanPabrik");
  ASSERT_NE(road, nullptr);
  const auto* mesh = road->GetComponent<MeshRenderer>();
  ASSERT_TRUE(mesh && mesh->mesh);
  // The road's own mesh, in the world.
  const Vector3 at = road->transform().position();
  const Bounds& shown = mesh->mesh->bounds;
  // The mesh bounds are in the road's own space and only the position is added, so these edges are
  // right only while the road is neither rotated nor scaled.
  const float roadLeft = at.x + shown.min().x, roadRight = at.x + shown.max().x;
  const float roadStart = at.z + shown.min().z, roadEnd = at.z + shown.max().z;
  EXPECT_GT(roadRight - roadLeft, 5) << "a truck's width and more";
  // Plots are looked up by the names Plot_1 to Plot_12; a plot added beyond these is not checked
  // until the limit is raised.
  for (int plot = 1; plot <= 12; ++plot) {
    const GameObject* go = GameObject::Find("Plot_" + std::to_string(plot));
    ASSERT_NE(go, nullptr) << plot;
    const Vector3 p = go->transform().position();
    const auto* area = go->GetComponent<BoxCollider>();
    // Half the collider's x size serves for both axes, which takes each plot to be square,
    // unscaled and centred on its object.
    const float half = area->size.x / 2;
    // Two spans overlap when each one starts before the other ends. A plot at x 10 with a half
    // width of 2 covers 8 to 12; beside a road from 12 to 18 the test 12 > 12 fails, so touching
    // edges do not count. The road covers the plot only if the spans overlap on both axes.
    const bool across = p.x + half > roadLeft && p.x - half < roadRight;
    const bool along = p.z + half > roadStart && p.z - half < roadEnd;
    EXPECT_FALSE(across && along) << "the road runs over Plot_" << plot;
  }
  EXPECT_GT(roadEnd, FindObjectOfType<PalmFruitSellZone>()->transform().position().z - 1) << "it reaches the factory";
}

TEST_F(FarmVehiclesTest, TheHudShowsTheLoadAndHidesWhatIsNotWantedYet) {
  EXPECT_EQ(GameObject::Find("FruitCountText")->GetComponent<Text>()->text, "Buah: 0");
  // Find does not return inactive objects, so null here means the panel is not showing; it cannot
  // tell a hidden panel from one that was never built.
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
  // Two metres to the side puts the player within the truck's entry distance, without which the
  // button clicked below would not appear.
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
  // The same button gets the player out again. The seat is checked right after the click, but the
  // controls on screen only after another step.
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
  // Press and release are each followed by a step, so the game runs one frame with the key down
  // and one with it up.
  input.QueueKey(KeyCode::F, true);
  Step();
  input.QueueKey(KeyCode::F, false);
  Step();
  ASSERT_TRUE(truck->GetComponent<CarEntrySystem>()->IsPlayerInside());
  const Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  RunFor(1);  // the camera settles behind the truck
  // Gives the cosine of the flat angle between the truck's forward direction and the camera: 1
  // straight ahead, -1 straight behind. Height is dropped first, since it would shrink the result:
  // a camera 6 m behind and 3 m up gives -1 this way, but about -0.89 with the height kept. The
  // 0.8 limits below allow about 37 degrees to either side.
  auto aheadOfTheTruck = [&] {
    const Transform& t = truck->transform();
    Vector3 offset = camera->transform().position() - t.position();
    offset.y = 0;
    return Vector3::Dot(offset.normalized(), t.forward());
  };
  ASSERT_LT(aheadOfTheTruck(), -0.8f) << "behind the truck";
  // The motion is spread over 90 frames of 12 units, 1080 in all, to act like a steady hand rather
  // than one jump.
  for (int frame = 0; frame < 90; ++frame) {
    input.QueueMouseMotion(12, 0);
    Step();
  }
  RunFor(1);
  EXPECT_GT(aheadOfTheTruck(), 0.8f) << "in front of the truck, looking back";
}

TEST_F(FarmVehiclesTest, TheCarStandsParkedBesideTheTruckWithItsLightsSoundsAndViews) {
  GameObject* car = GameObject::Find("MobilSedan");
  GameObject* truck = GameObject::FindWithTag("Truck");
  ASSERT_TRUE(car && truck);
  auto* controller = car->GetComponent<Torvane::TorvaneCarController>();
  auto* entry = car->GetComponent<CarEntrySystem>();
  ASSERT_TRUE(controller && entry && car->GetComponent<CarFactoryCollisionPopup>());
  EXPECT_FALSE(controller->enabled()) << "parked, it answers nothing";
  EXPECT_FALSE(entry->IsPlayerInside());
  EXPECT_EQ(car->transform().GetChild(0)->gameObject().name, "ExitPosition");
  EXPECT_TRUE(PlayerCarInteraction::IsFreeSpot(car->transform().GetChild(0)->position(), 0.6f));
  // No spot is within reach of both.
  const float apart = Vector3::Distance(car->transform().position(), truck->transform().position());
  // If the two vehicles stand further apart than both reaches added together, no point can lie
  // within both. With reaches of 3 m and a gap of 7 m, a player 3 m from one is at least 4 m from
  // the other, so one key press can never mean two vehicles.
  EXPECT_GT(apart, entry->enterExitDistance + truck->GetComponent<CarEntrySystem>()->enterExitDistance);
  EXPECT_LT(apart, 10) << "beside it";
  const Vector3 player = GameObject::FindWithTag("Player")->transform().position();
  EXPECT_GT(Vector3::Distance(car->transform().position(), player), entry->enterExitDistance)
      << "out of reach at the start";

  // Every wheel on the ground, every companion in place.
  RunFor(0.5);
  for (const Ref<WheelCollider>& wheel : controller->Wheels()) {
    ASSERT_TRUE(wheel);
    EXPECT_TRUE(wheel->isGrounded());
  }
  EXPECT_TRUE(controller->torvaneLightController && controller->torvaneSoundController &&
              controller->torvaneWheelFrictionController);
  EXPECT_FALSE(log().ContainsPart("reference is missing"));
  EXPECT_FALSE(log().ContainsPart("missing some references"));
  // The engine counts as started although the controller is disabled: being started and answering
  // the driver are separate states.
  EXPECT_TRUE(log().Contains("Car is started."));
  EXPECT_TRUE(controller->torvaneLightController->miscLights.front()->activeSelf()) << "the interior light";
  EXPECT_FALSE(controller->torvaneLightController->lowBeamHeadlights.front()->activeSelf());

  // Its views and dials wait for the driver; the popup waits for the factory.
  const Transform* viewsAt = car->transform().Find("KameraMobilSedan");
  // The lookup goes through the car's transform because the views are switched off, and a search
  // of the scene by name would not return them.
  ASSERT_NE(viewsAt, nullptr);
  const GameObject* views = &viewsAt->gameObject();
  EXPECT_FALSE(views->activeSelf());
  EXPECT_EQ(views->GetComponent<Torvane::TorvaneCameraController>()->cameras.size(), 5u);
  EXPECT_TRUE(Camera::main()->transform().IsChildOf(GameObject::FindWithTag("Player")->transform()));
  EXPECT_EQ(GameObject::Find("MobilSedanHUD"), nullptr);
  EXPECT_EQ(GameObject::Find("PopupPabrik"), nullptr);
  EXPECT_EQ(GameObject::Find("TombolMobilSedan"), nullptr);

  // Called directly, so the popup and its close button are tested without driving to the factory.
  car->GetComponent<CarFactoryCollisionPopup>()->ShowPopup();
  EXPECT_NE(GameObject::Find("PopupPabrik"), nullptr);
  ASSERT_TRUE(ClickObjectByName("TutupPopupPabrikButton"));
  EXPECT_EQ(GameObject::Find("PopupPabrik"), nullptr) << "its button closes it";
}

TEST_F(FarmVehiclesTest, TheCarsLightsAnswerTheirKeysOnlyWhileDriving) {
  GameObject* car = GameObject::Find("MobilSedan");
  auto* lights = car->GetComponent<Torvane::TorvaneLightController>();
  auto* entry = car->GetComponent<CarEntrySystem>();
  GameObject* player = GameObject::FindWithTag("Player");
  InputSystem& input = Input::System();
  auto tap = [&](KeyCode key) {
    input.QueueKey(key, true);
    Step();
    input.QueueKey(key, false);
    Step();
  };
  tap(KeyCode::L);
  EXPECT_EQ(lights->currentBeam, Torvane::LightBeam::off) << "standing outside";

  // The car's exit spot is within its entry distance, so standing there is enough to get in.
  player->transform().SetPosition(car->transform().GetChild(0)->position());
  Step();
  tap(KeyCode::F);
  ASSERT_TRUE(entry->IsPlayerInside());
  EXPECT_NE(GameObject::Find("MobilSedanHUD"), nullptr);
  EXPECT_EQ(Camera::main()->gameObject().name, "KameraDekat");
  tap(KeyCode::L);
  EXPECT_EQ(lights->currentBeam, Torvane::LightBeam::low);
  EXPECT_TRUE(lights->lowBeamHeadlights.front()->activeSelf());
  tap(KeyCode::K);
  EXPECT_EQ(lights->currentBeam, Torvane::LightBeam::high);
  tap(KeyCode::Q);
  EXPECT_TRUE(lights->LeftTurnActive());
  tap(KeyCode::H);
  EXPECT_TRUE(lights->HazardLightsActive());
  tap(KeyCode::C);
  EXPECT_EQ(Camera::main()->gameObject().name, "KameraJauh") << "C steps to the next view";
  auto* controller = car->GetComponent<Torvane::TorvaneCarController>();
  // The same key stops and starts the engine. Stopping it puts the beam out, and the beam is then
  // switched on again from off, with L.
  tap(KeyCode::O);
  EXPECT_FALSE(controller->isStarted);
  EXPECT_TRUE(log().Contains("Car turned off"));
  EXPECT_EQ(lights->currentBeam, Torvane::LightBeam::off) << "every light off with the engine";
  tap(KeyCode::O);
  EXPECT_TRUE(controller->isStarted);
  tap(KeyCode::L);
  EXPECT_EQ(lights->currentBeam, Torvane::LightBeam::low);

  tap(KeyCode::F);
  ASSERT_FALSE(entry->IsPlayerInside());
  EXPECT_TRUE(Camera::main()->transform().IsChildOf(player->transform())) << "the player's own view again";
  EXPECT_EQ(GameObject::Find("MobilSedanHUD"), nullptr);
  tap(KeyCode::L);
  // The beam was on low when the player got out, so this shows both that leaving keeps it and that
  // the key no longer reaches it.
  EXPECT_EQ(lights->currentBeam, Torvane::LightBeam::low) << "outside, the keys leave the lights alone";
}

}  // namespace
