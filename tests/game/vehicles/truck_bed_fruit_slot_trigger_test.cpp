// A slot's reporter: one loss per slot and scene run, only for the ground.

#include "game/vehicles/truck_bed_fruit_slot_trigger.h"

#include <gtest/gtest.h>

#include "game/core/save_manager_prefs.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace vehicle_testing;
using palmgrove::SaveManagerPrefs;
using palmgrove::TruckBedFruitSlotTrigger;

class TruckBedFruitSlotTriggerTest : public testing_support::RuntimeTest {
 protected:
  // A truck with two bunches on its bed, counting the losses.
  TruckBedFruitSlotTriggerTest() {
    BuildGround();
    SaveManagerPrefs::SaveFruitCount(2);
    rig = BuildTruck();
    Step();
    rig.loader->onFruitFell.AddListener([this](int) { ++falls; });
  }
  // Moves a slot down onto the ground.
  void ToTheGround(GameObject& slot) {
    const Vector3 p = slot.transform().position();
    slot.transform().SetPosition({p.x, 0.05f, p.z});
    StepFrames(2);
  }
  TruckRig rig;
  int falls = 0;
};

TEST_F(TruckBedFruitSlotTriggerTest, ASlotThatFellOnceReportsNoSecondFallInTheSameRun) {
  GameObject& slot = *rig.slots[0];
  const Vector3 home = slot.transform().localPosition();
  ToTheGround(slot);
  ASSERT_EQ(falls, 1);
  EXPECT_TRUE(slot.GetComponent<TruckBedFruitSlotTrigger>()->consumed);

  // Shown again, it may touch the ground again without a second loss.
  slot.transform().SetLocalPosition(home);
  slot.SetActive(true);
  StepFrames(2);
  ToTheGround(slot);
  EXPECT_EQ(falls, 1);
  EXPECT_TRUE(slot.activeSelf());
}

TEST_F(TruckBedFruitSlotTriggerTest, OnlyTheGroundAndAnOwnerMakeALoss) {
  {
    BuildScope build;
    GameObject* rock = CreateGameObject("Rock");
    rock->transform().SetPosition(rig.slots[0]->transform().position());
    rock->AddComponent<BoxCollider>();
  }
  StepFrames(2);
  EXPECT_EQ(falls, 0) << "a rock is not the ground";

  auto* orphan = rig.slots[1]->GetComponent<TruckBedFruitSlotTrigger>();
  orphan->owner.reset();
  ToTheGround(*rig.slots[1]);
  EXPECT_EQ(falls, 0);
  EXPECT_FALSE(orphan->consumed);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 2);
}

}  // namespace
