// The road of one harvest on the built-in farm, from loose bunches to money, played as a player
// at the keyboard would: bunches land on the truck bed, the player walks to the truck and gets
// in with F, drives up the road to the factory with W and brakes with Space, and sells the load
// with the sell button. The money and the emptied bed survive a restart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/content/game_setup.h"
#include "game/content/palm_templates.h"
#include "game/core/save_manager_prefs.h"
#include "game/economy/money_manager.h"
#include "game/missions/mission_manager.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/palm_fruit_sell_zone.h"
#include "game/vehicles/pickup_truck_controller.h"
#include "game/vehicles/truck_bed_collector.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::CarEntrySystem;
using palmgrove::MoneyManager;
using palmgrove::PalmFruitSellZone;
using palmgrove::PickupTruckController;
using palmgrove::SaveManagerPrefs;
using palmgrove::TruckBedCollector;

constexpr int kPrice = 25000;

class HarvestRoadTest : public testing_support::RuntimeTest {
 protected:
  InputSystem& Input() { return rt().System<InputSystem>(); }
  void Key(KeyCode key, bool down) { Input().QueueKey(key, down); }
  void TapKey(KeyCode key) {
    Key(key, true);
    Step();
    Key(key, false);
    Step();
  }
  void Click(const std::string& objectName) {
    InputEvent click;
    click.type = InputEvent::Type::Click;
    click.name = objectName;
    Input().Queue(click);
    Step();
  }

  // A loose bunch from the farm's own template, let go above the bed as a thrown bunch arrives.
  void DropBunchOnto(const Transform& bed, float sideways) {
    const Template* bunchTemplate = rt().FindTemplate(palmgrove::kFallenFruitTemplate);
    ASSERT_NE(bunchTemplate, nullptr);
    BuildScope build;
    GameObject* bunch = Instantiate(*bunchTemplate, bed.position() + Vector3(sideways, 2.5f, 0));
    ASSERT_NE(bunch->GetComponent<Rigidbody>(), nullptr) << "a loose bunch falls";
  }

  static int BunchesInTheWorld() { return static_cast<int>(GameObject::FindGameObjectsWithTag("buah").size()); }
  static std::string Label(const char* name) {
    const GameObject* go = GameObject::Find(name);
    const Text* text = go ? go->GetComponent<Text>() : nullptr;
    return text ? text->text : "<no label " + std::string(name) + ">";
  }
};

TEST_F(HarvestRoadTest, BunchesOnTheBedAreDrivenToTheFactoryAndSoldAtTwentyFiveThousandEach) {
  palmgrove::StartGame(rt());
  Step();
  GameObject* truck = GameObject::FindWithTag("Truck");
  ASSERT_NE(truck, nullptr);
  auto* bed = truck->GetComponentInChildren<TruckBedCollector>();
  auto* entry = truck->GetComponent<CarEntrySystem>();
  auto* driver = truck->GetComponent<PickupTruckController>();
  auto* zone = FindObjectOfType<PalmFruitSellZone>();
  ASSERT_TRUE(bed && entry && driver && zone);
  MoneyManager* money = MoneyManager::Instance();
  ASSERT_NE(money, nullptr);
  const int startMoney = money->GetMoney();
  EXPECT_EQ(Label("FruitCountText"), "Buah: 0");

  // Three bunches land on the bed.
  const int bunches = 3;
  for (int i = 0; i < bunches; ++i) DropBunchOnto(bed->transform(), (static_cast<float>(i) - 1) * 0.4f);
  ASSERT_EQ(BunchesInTheWorld(), bunches);
  RunFor(1.5);
  EXPECT_EQ(BunchesInTheWorld(), 0) << "the bed took every bunch";
  EXPECT_EQ(bed->GetLoadedFruits().size(), static_cast<std::size_t>(bunches));
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), bunches);
  EXPECT_EQ(Label("FruitCountText"), "Buah: 3");
  ASSERT_NE(palmgrove::MissionManager::Instance(), nullptr);
  EXPECT_EQ(palmgrove::MissionManager::Instance()->GetProgressData("mission_buah_ke_mobil").currentProgress, bunches);

  // From the start the truck is out of reach; half a second to the left brings the player to it.
  TapKey(KeyCode::F);
  EXPECT_FALSE(entry->IsPlayerInside());
  Key(KeyCode::A, true);
  RunFor(0.5);
  Key(KeyCode::A, false);
  Step();
  TapKey(KeyCode::F);
  ASSERT_TRUE(entry->IsPlayerInside());
  EXPECT_TRUE(log().Contains("Player naik ke mobil!"));

  // Up the road until the sell panel shows, then brake.
  const float startZ = truck->transform().position().z;
  Key(KeyCode::W, true);
  double driven = 0;
  while (!zone->IsTruckInRange() && driven < 30) {
    Step();
    driven += 1.0 / 60.0;
  }
  Key(KeyCode::W, false);
  ASSERT_TRUE(zone->IsTruckInRange()) << "the truck stopped at z " << truck->transform().position().z;
  EXPECT_GT(truck->transform().position().z - startZ, 80) << "the factory is a drive away";
  EXPECT_NEAR(driver->GetSpeedKmh(), 28.8f, 0.1f) << "top speed on the road";
  Key(KeyCode::Space, true);
  RunFor(1);
  Key(KeyCode::Space, false);
  Step();
  EXPECT_EQ(driver->GetSpeedKmh(), 0);
  ASSERT_TRUE(zone->IsTruckInRange());
  EXPECT_TRUE(GameObject::Find("SellPanel") != nullptr);
  EXPECT_EQ(Label("SellInfoText"), "Buah: 3\nTotal: Rp 75.000");

  Click("SellButton");
  EXPECT_EQ(money->GetMoney(), startMoney + bunches * kPrice);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 0);
  EXPECT_TRUE(bed->GetLoadedFruits().empty());
  EXPECT_EQ(Label("FruitCountText"), "Buah: 0");
  EXPECT_EQ(Label("SellInfoText"), "Buah: 0\nTotal: Rp 0");
  EXPECT_EQ(Label("SoldCountText"), "-3");
  EXPECT_EQ(Label("MoneyGainedText"), "+Rp75.000");

  // A second click has nothing left to sell.
  Click("SellButton");
  EXPECT_EQ(money->GetMoney(), startMoney + bunches * kPrice);

  // The next run on the same data keeps the money and the empty bed.
  RestartAfterQuit();
  palmgrove::StartGame(rt());
  Step();
  ASSERT_NE(MoneyManager::Instance(), nullptr);
  EXPECT_EQ(MoneyManager::Instance()->GetMoney(), startMoney + bunches * kPrice);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 0);
  EXPECT_TRUE(GameObject::FindWithTag("Truck")->GetComponentInChildren<TruckBedCollector>()->GetLoadedFruits().empty());
  EXPECT_EQ(Label("FruitCountText"), "Buah: 0");
}

}  // namespace
