// The factory popup of the wheel-physics car: the scene's calls, the real car driven into the
// factory by the player, and the pickup truck, which never shows it.

#include "game/vehicles/car_factory_collision_popup.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/player/player_rig.h"
#include "game/vehicles/player_car_interaction.h"
#include "game/vehicles/torvane_rig.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace vehicle_testing;
using palmgrove::CarFactoryCollisionPopup;

constexpr float kGateBeforeWall = 9;
constexpr float kGateDepth = 2.5f;
constexpr float kCarHalfLength = 2.05f;

class CarFactoryCollisionPopupTest : public testing_support::RuntimeTest {
 protected:
  CarFactoryCollisionPopup* AddPopup(GameObject& vehicle) {
    {
      BuildScope build;
      popup = CreateGameObject("PopupPabrik");
    }
    return vehicle.AddComponent<CarFactoryCollisionPopup>([&](CarFactoryCollisionPopup& p) {
      p.popupUI = popup;
      p.onPopupShown.AddListener([&] { ++shown; });
      p.onFactoryCollision.AddListener([&] { ++hits; });
    });
  }
  // A factory wall across the way ahead at `z`, with the yard's gate 9 m before it (a trigger,
  // like the wall tagged as the factory) when asked.
  static void Factory(float z, bool gate) {
    BuildScope build;
    GameObject* factory = CreateGameObject("Pabrik");
    factory->SetTag("scene_pabrik");
    factory->transform().SetPosition({0, 0, z});
    factory->AddComponent<BoxCollider>([](BoxCollider& c) {
      c.size = {12, 4, 2};
      c.center = {0, 2, 0};
    });
    if (gate) {
      factory->AddComponent<BoxCollider>([](BoxCollider& c) {
        c.isTrigger = true;
        c.size = {8, 3, kGateDepth};
        c.center = {0, 1.5f, -kGateBeforeWall};
      });
    }
  }
  // The player at the wheel of the wheel-physics car, 3 m from the car.
  torvane_testing::CarRig DrivenCar(bool gate, float factoryZ = 20) {
    player = player_testing::BuildPlayerRig();
    player.player->AddComponent<palmgrove::PlayerCarInteraction>();
    torvane_testing::CarRig car = torvane_testing::BuildCar({.position = {-2.5f, 0.02f, 0}, .withEntry = true});
    AddPopup(*car.car);
    Factory(factoryZ, gate);
    Step();
    car.entry->EnterCar(player.player);
    return car;
  }
  // Drives forward with W until the popup shows again or `seconds` pass; then brakes.
  void DriveUntilPopup(double seconds) {
    const int before = shown;
    Press(KeyCode::W);
    for (double t = 0; t < seconds && shown == before; t += 1.0 / 60.0) Step();
    Release(KeyCode::W);
    Press(KeyCode::Space);
    RunFor(2);
    Release(KeyCode::Space);
    Step();
  }

  player_testing::PlayerRig player;
  GameObject* popup = nullptr;
  int shown = 0;
  int hits = 0;
};

TEST_F(CarFactoryCollisionPopupTest, TheSceneShowsAndHidesThePopup) {
  CarFactoryCollisionPopup* p = nullptr;
  {
    BuildScope build;
    p = AddPopup(*CreateGameObject("Car"));
    ASSERT_TRUE(popup->activeSelf());
  }
  Step();
  EXPECT_FALSE(popup->activeSelf()) << "hidden when the component is made";
  p->ShowPopup();
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(shown, 1);
  p->HidePopup();
  EXPECT_FALSE(popup->activeSelf());

  p->popupUI.reset();
  p->ShowPopup();
  EXPECT_EQ(shown, 1) << "without a popup, nothing at all";
  p->ResetTriggerState();
  EXPECT_FALSE(p->HasTriggered());
}

TEST_F(CarFactoryCollisionPopupTest, ThePickupTruckDrivenIntoTheFactoryShowsNoPopup) {
  player_testing::PlayerRig player = player_testing::BuildPlayerRig();
  player.player->AddComponent<palmgrove::PlayerCarInteraction>();
  TruckRig truck = BuildTruck({.position = {-2.5f, 0.02f, 0}, .withBed = false});
  CarFactoryCollisionPopup* p = AddPopup(*truck.truck);
  {
    BuildScope build;
    GameObject* factory = CreateGameObject("Pabrik");
    factory->SetTag("scene_pabrik");
    factory->transform().SetPosition({-2.5f, 2, 10});
    factory->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {10, 4, 2}; });
  }
  Step();
  truck.entry->EnterCar(player.player);
  ASSERT_TRUE(truck.entry->IsPlayerInside());
  Press(KeyCode::W);
  RunFor(3);
  Release(KeyCode::W);
  Step();
  EXPECT_GT(truck.truck->transform().position().z, 6.5f) << "the truck reached the wall";
  EXPECT_LT(truck.truck->transform().position().z, 7.6f) << "and stopped at it";
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(hits, 0);
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(p->HasTriggered());
}

TEST_F(CarFactoryCollisionPopupTest, TheWheelPhysicsCarDrivenIntoTheFactorysGateShowsThePopupEachTime) {
  torvane_testing::CarRig car = DrivenCar(true);
  CarFactoryCollisionPopup* p = car.car->GetComponent<CarFactoryCollisionPopup>();
  ASSERT_TRUE(car.controller->enabled());
  DriveUntilPopup(6);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(p->HasTriggered());

  // Back out of the gate and in again: a second popup.
  p->HidePopup();
  Press(KeyCode::S);
  RunFor(3);
  Release(KeyCode::S);
  Step();
  EXPECT_FALSE(p->HasTriggered()) << "leaving the gate clears it";
  DriveUntilPopup(6);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(popup->activeSelf());
}

TEST_F(CarFactoryCollisionPopupTest, TheWheelPhysicsCarDrivenIntoTheFactoryWallShowsThePopupOnce) {
  torvane_testing::CarRig car = DrivenCar(false, 12);
  Press(KeyCode::W);
  RunFor(5);
  EXPECT_GT(car.car->transform().position().z, 8.5f) << "against the wall";
  EXPECT_EQ(hits, 1) << "pushing on against the wall is one touch";
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(popup->activeSelf());
}

TEST_F(CarFactoryCollisionPopupTest, OnlyOnceUntilTheSceneResetsIt) {
  torvane_testing::CarRig car = DrivenCar(true);
  CarFactoryCollisionPopup* p = car.car->GetComponent<CarFactoryCollisionPopup>();
  p->triggerOnlyOnceUntilReset = true;
  DriveUntilPopup(6);
  ASSERT_EQ(shown, 1);
  for (int round = 0; round < 2; ++round) {
    Press(KeyCode::S);
    RunFor(3);
    Release(KeyCode::S);
    Step();
    EXPECT_TRUE(p->HasTriggered()) << "kept past the gate";
    if (round == 1) p->ResetTriggerState();
    DriveUntilPopup(6);
    EXPECT_EQ(shown, round == 0 ? 1 : 2);
  }
}

TEST_F(CarFactoryCollisionPopupTest, AParkedOrCreepingCarShowsNoPopup) {
  // The gate begins a hand's breadth before the car's nose.
  torvane_testing::CarRig car = DrivenCar(true, kCarHalfLength + 0.1f + kGateBeforeWall + kGateDepth / 2);
  CarFactoryCollisionPopup* p = car.car->GetComponent<CarFactoryCollisionPopup>();
  // Rolling into the gate at about 0.4 m/s: the car coasts in without the throttle.
  car.body->SetVelocity({0, 0, 0.45f});
  RunFor(3);
  EXPECT_GT(car.car->transform().position().z, 0.25f) << "it rolled into the gate";
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(hits, 0);

  // Driven in at speed, it is still too slow for a popup that asks for more.
  p->minimumImpactSpeed = 100;
  DriveUntilPopup(3);
  EXPECT_GT(car.car->transform().position().z, 3) << "well into the gate";
  EXPECT_EQ(shown, 0);
  p->minimumImpactSpeed = 0.5f;

  // With the player out the controller is off: a car pushed into the gate is not driven.
  car.body->transform().SetPosition({-2.5f, 0.02f, 0});
  car.entry->ExitCar();
  ASSERT_FALSE(car.controller->enabled());
  Step();
  car.body->SetVelocity({0, 0, 4});
  RunFor(3);
  EXPECT_EQ(shown, 0);
}

}  // namespace
