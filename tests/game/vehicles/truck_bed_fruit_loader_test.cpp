// The truck bed's slots as bodies: their preparation on the first frame, the shown count from
// the store, and a bunch falling off on the way: the bed, the stored count and the sale agree.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/save_manager_prefs.h"
#include "game/economy/game_performance_stats.h"
#include "game/vehicles/truck_bed_fruit_slot_trigger.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace vehicle_testing;
using palmgrove::SaveManagerPrefs;
using palmgrove::TruckBedFruitLoader;
using palmgrove::TruckBedFruitSlotTrigger;

// Treats the slots on the bed as bodies that can be lost on the way. Load fills slots through the
// collector, and Drop moves a slot's body to the ground, where its reporter tells the loader,
// which hides the slot and lowers the stored count. The collector and the loader work on the same
// bed and meet in that stored count, so most checks compare the two sides after one of them has
// changed it. The remaining tests cover how the loader finds and prepares its slots, and which
// colliders it takes for ground.
class TruckBedFruitLoaderTest : public testing_support::RuntimeTest {
 protected:
  TruckRig MakeTruck(TruckOptions options = {}) {
    BuildGround();
    TruckRig rig = BuildTruck(options);
    Step();
    return rig;
  }
  void Load(const TruckRig& rig, int count) {
    for (int i = 0; i < count; ++i) {
      MakeBunch(rig.BedPoint());
      // Two frames for each bunch: one to take it and one for it to leave the world before the
      // next is dropped at the same point.
      StepFrames(2);
    }
  }
  // The bunch in a slot slides off the bed and touches the ground.
  void Drop(GameObject& slot) {
    const Vector3 p = slot.transform().position();
    // The slot's sphere has a radius of 0.12, so with its centre at 0.05 it reaches below height
    // zero and touches the ground. Keeping x and z makes it a fall straight down.
    slot.transform().SetPosition({p.x, 0.05f, p.z});
    StepFrames(2);
  }
};

TEST_F(TruckBedFruitLoaderTest, TheFirstFrameLocksEverySlotInPlaceAndGivesItAReporter) {
  TruckRig rig = MakeTruck({.tuneLoader = [](TruckBedFruitLoader& l) { l.fruitMass = 7; }});
  for (std::size_t i = 0; i < rig.slots.size(); ++i) {
    GameObject* slot = rig.slots[i];
    EXPECT_FALSE(slot->activeSelf());
    // The rig adds plain bodies and solid spheres, so the kinematic state, the mass of 7 and the
    // trigger flag below are all the loader's work.
    const auto* body = slot->GetComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    EXPECT_FLOAT_EQ(body->mass(), 7);
    EXPECT_TRUE(slot->GetComponent<Collider>()->isTrigger);
    const auto* reporter = slot->GetComponent<TruckBedFruitSlotTrigger>();
    ASSERT_NE(reporter, nullptr);
    // Owner and index are how a reporter names its slot to the loader, so the index must match the
    // place in the list.
    EXPECT_EQ(reporter->owner.get(), rig.loader);
    EXPECT_EQ(reporter->slotIndex, static_cast<int>(i));
    EXPECT_FALSE(reporter->consumed);
  }
  EXPECT_TRUE(log().Contains("[TruckBedFruitLoader] Tidak ada data buah tersimpan."));
}

TEST_F(TruckBedFruitLoaderTest, AnEmptyListIsTakenFromTheDirectChildrenUpToTheLimit) {
  // The collector keeps its own list; the loader fills its list from the bed's children.
  TruckRig rig = MakeTruck({.tuneLoader = [](TruckBedFruitLoader& l) { l.maxSlots = 16; }});
  // A limit of 16 with 15 children is not an error: the list takes what there is and a warning
  // names the gap.
  ASSERT_EQ(rig.loader->fruitSlots.size(), 15u);
  for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(rig.loader->fruitSlots[i].get(), rig.slots[i]);
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[TruckBedFruitLoader] Slot kurang dari 16. Saat ini: 15"));

  RestartAfterCrash();
  TruckRig limited = MakeTruck({.tuneLoader = [](TruckBedFruitLoader& l) { l.maxSlots = 4; }});
  ASSERT_EQ(limited.loader->fruitSlots.size(), 4u);
  // The fifth child is past the limit of four, so the loader leaves it unprepared.
  EXPECT_FALSE(limited.slots[4]->GetComponent<TruckBedFruitSlotTrigger>());
}

TEST_F(TruckBedFruitLoaderTest, TheStoredCountIsShownOnTheFirstFrameAndByARefresh) {
  // Saved before the truck exists, so its first frame finds it.
  SaveManagerPrefs::SaveFruitCount(6);
  TruckRig rig = MakeTruck();
  EXPECT_EQ(rig.SlotsShown(), 6);
  EXPECT_EQ(rig.loader->LoadedCount(), 6);
  EXPECT_TRUE(log().Contains("[TruckBedFruitLoader] Data buah di-load: 6 buah aktif."));

  SaveManagerPrefs::SaveFruitCount(2);
  rig.loader->ForceRefreshFromPrefs();
  EXPECT_EQ(rig.loader->LoadedCount(), 2);
  // A refresh hides slots as well as showing them: going from six to two leaves the first two.
  EXPECT_TRUE(rig.slots[0]->activeSelf() && rig.slots[1]->activeSelf() && !rig.slots[2]->activeSelf());
}

TEST_F(TruckBedFruitLoaderTest, ABunchTouchingTheGroundIsLostAndTheStoredCountFollows) {
  TruckRig rig = MakeTruck();
  Load(rig, 4);
  std::vector<int> fell;
  // Listeners receive the index of the slot, not the new count.
  rig.loader->onFruitFell.AddListener([&](int slot) { fell.push_back(slot); });

  // A slot from the middle, so that a gap is left: slots 0, 2 and 3 stay shown. Losing the last
  // one would not tell a freed place from a shorter row.
  Drop(*rig.slots[1]);
  EXPECT_FALSE(rig.slots[1]->activeSelf());
  EXPECT_EQ(fell, std::vector<int>{1});
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 3);
  EXPECT_EQ(rig.loader->LoadedCount(), 3);
  EXPECT_EQ(rig.collector->GetLoadedCount(), 3);
  EXPECT_TRUE(log().Contains("[TruckBedFruitLoader] Buah jatuh ke terrain. Slot 1 dimatikan. Total: 3"));

  // The next bunch takes the freed place: what the bed shows, what is stored and what the
  // factory pays for stay the same number.
  Load(rig, 1);
  // The next bunch goes into the first hidden slot, here the gap, and not behind the last shown
  // one.
  EXPECT_TRUE(rig.slots[1]->activeSelf());
  EXPECT_EQ(rig.SlotsShown(), 4);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 4);
  EXPECT_EQ(rig.collector->GetLoadedCount(), 4);
}

TEST_F(TruckBedFruitLoaderTest, EachLostBunchIsCountedInTheLifetimeStatistics) {
  auto* stats = CreateGameObject("GamePerformanceStats")->AddComponent<palmgrove::GamePerformanceStats>();
  TruckRig rig = MakeTruck();
  Load(rig, 3);
  // Two different slots, because a reporter accepts one fall each.
  Drop(*rig.slots[0]);
  Drop(*rig.slots[2]);
  Drop(*rig.slots[2]);  // already gone: not counted again
  EXPECT_EQ(stats->totalBuahJatuhSaatMengirim, 2);
}

TEST_F(TruckBedFruitLoaderTest, WithSeparateSlotListsBothSidesStillShowTheStoredCount) {
  // The collector keeps the first three dummy bunches, the loader three others.
  BuildGround();
  // BuildTruck is used directly, because the loader's list can be filled only once the slots
  // exist, yet must be complete before the first frame.
  TruckRig split = BuildTruck({.slots = 6,
                               .tuneCollector = [](palmgrove::TruckBedCollector& c) { c.fruitSlots.resize(3); },
                               .tuneLoader = [](TruckBedFruitLoader& l) { l.autoCollectFromChildren = false; }});
  // Slots 0 to 2 belong to the collector and 3 to 5 to the loader, so nothing but the stored count
  // joins the two sides.
  split.loader->fruitSlots.assign(split.slots.begin() + 3, split.slots.end());
  split.loader->maxSlots = 3;
  Step();
  Load(split, 2);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 2);
  EXPECT_TRUE(split.slots[0]->activeSelf() && split.slots[1]->activeSelf());
  EXPECT_TRUE(split.slots[3]->activeSelf() && split.slots[4]->activeSelf()) << "the loader's slots follow";

  // The second slot in the loader's list. The collector never sees this body fall; it learns of
  // the loss through the count and hides one of its own.
  Drop(*split.slots[4]);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 1);
  EXPECT_EQ(split.collector->GetLoadedCount(), 1);
  EXPECT_EQ(split.collector->GetLoadedFruits().size(), 1u) << "the collector's bed shows one bunch too";
}

TEST_F(TruckBedFruitLoaderTest, WhatCountsAsGround) {
  TruckRig rig = MakeTruck({.tuneLoader = [](TruckBedFruitLoader& l) {
    l.terrainLayers = LayerMask::Of(9);
    l.useTerrainTag = true;
    l.terrainTag = "Tanah";
  }});
  // Makes a collider that differs from a plain one by its layer or tag alone; a null tag leaves
  // the object's tag as created.
  auto collider = [](const char* name, int layer, const char* tag) {
    BuildScope build;
    GameObject* go = CreateGameObject(name);
    go->layer = layer;
    if (tag) go->SetTag(tag);
    return go->AddComponent<BoxCollider>();
  };
  // This object has neither the layer nor the tag, so its ground collider is enough by itself.
  EXPECT_TRUE(rig.loader->IsTerrainCollider(GameObject::Find("Ground")->GetComponent<Collider>()));
  EXPECT_TRUE(rig.loader->IsTerrainCollider(collider("OnLayer", 9, nullptr)));
  EXPECT_TRUE(rig.loader->IsTerrainCollider(collider("Tagged", 0, "Tanah")));
  EXPECT_FALSE(rig.loader->IsTerrainCollider(collider("Rock", 0, nullptr)));
  EXPECT_FALSE(rig.loader->IsTerrainCollider(rig.truck->GetComponent<Collider>()));
  EXPECT_FALSE(rig.loader->IsTerrainCollider(nullptr));
  BoxCollider* below = collider("UnderTheTerrain", 0, nullptr);
  // A plain collider counts as ground once it hangs below the terrain object.
  below->transform().SetParent(&GameObject::Find("Ground")->transform());
  EXPECT_TRUE(rig.loader->IsTerrainCollider(below));

  rig.loader->useTerrainTag = false;
  // The same object counted above, so it was the tag alone that made it ground.
  EXPECT_FALSE(rig.loader->IsTerrainCollider(GameObject::Find("Tagged")->GetComponent<Collider>()));
}

}  // namespace
