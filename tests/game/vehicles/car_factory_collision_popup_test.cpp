// The factory popup of the wheel-physics car: the scene's calls, and the pickup truck, which
// never shows it.

#include "game/vehicles/car_factory_collision_popup.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/player/player_rig.h"
#include "game/vehicles/player_car_interaction.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace vehicle_testing;
using palmgrove::CarFactoryCollisionPopup;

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

}  // namespace
