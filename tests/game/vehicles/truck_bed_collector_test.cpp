// The truck bed's trigger: loading bunches into its slots, the capacity and the full bed's
// refusal, the stored count across a restart, and unloading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "engine/ui/text.h"
#include "game/content/farm_scene.h"
#include "game/core/notification_ui.h"
#include "game/core/save_manager_prefs.h"
#include "game/missions/mission_manager.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace vehicle_testing;
using palmgrove::SaveManagerPrefs;
using palmgrove::TruckBedCollector;

// Drops bunches into the bed's trigger and follows them into three places that must agree: the
// slots shown on the bed, the count in the saved preferences and the collector's own answers. A
// bunch that is taken disappears and a slot dummy is shown in its stead; a refused one stays in
// the world. The collector reads the stored count on its first frame, so tests that start from a
// saved load write it before they make the truck. Tests that change the collector's setup do so
// before that frame too.
constexpr const char* kFull = "Bak penuh! Tidak bisa memuat lebih banyak buah.";

class TruckBedCollectorTest : public testing_support::RuntimeTest {
 protected:
  // Lays the ground as well, so a test that builds several trucks in one world uses BuildTruck
  // directly instead. Whatever the first frame should find, such as a saved count, has to be in
  // place before this call.
  TruckRig MakeTruck(TruckOptions options = {}) {
    BuildGround();
    TruckRig rig = BuildTruck(options);
    Step();  // first frame
    return rig;
  }
  // Bunches put straight into the bed's volume, taken at the next physics step.
  std::vector<Ref<GameObject>> Load(const TruckRig& rig, int count) {
    std::vector<Ref<GameObject>> bunches;
    for (int i = 0; i < count; ++i) {
      // The references turn false once their bunch is destroyed, so a caller can tell taken
      // bunches from refused ones.
      bunches.emplace_back(MakeBunch(rig.BedPoint()));
      Step();
    }
    // A taken bunch is gone one frame after it was counted, so the last one needs this extra step.
    Step();
    return bunches;
  }
  // Gives an empty text when the scene has no such label, which is the case unless the test has
  // built the farm HUD.
  static std::string Toast() {
    const GameObject* label = GameObject::Find("NotificationText");
    return label ? label->GetComponent<Text>()->text : "";
  }
};

TEST_F(TruckBedCollectorTest, ABunchLandingInTheBedShowsTheNextSlotStoresTheCountAndIsGone) {
  TruckRig rig = MakeTruck();
  EXPECT_EQ(rig.SlotsShown(), 0);
  EXPECT_TRUE(log().Contains("[TruckBedCollector] Tidak ada data buah tersimpan"));
  const Ref<GameObject> bunch = MakeBunch(rig.BedPoint());
  StepFrames(2);
  EXPECT_FALSE(bunch) << "the bunch left the world";
  EXPECT_TRUE(rig.slots[0]->activeSelf());
  EXPECT_EQ(rig.SlotsShown(), 1);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 1);
  EXPECT_EQ(rig.collector->GetLoadedCount(), 1);
  EXPECT_TRUE(log().ContainsPart("] Slot buah aktif. Total: 1"));
  // The line carries the collector's instance id, which tells several trucks in one log apart.
  EXPECT_TRUE(log().ContainsPart(std::to_string(rig.collector->GetInstanceID()) + "] Slot buah aktif"));
}

TEST_F(TruckBedCollectorTest, OnlyObjectsWithTheFruitTagAreTaken) {
  TruckRig rig = MakeTruck();
  // The same body at the same point as a real bunch, so the tag is the one thing that can keep it
  // out.
  const Ref<GameObject> stone = MakeBunch(rig.BedPoint(), "Untagged");
  StepFrames(2);
  EXPECT_TRUE(stone);
  EXPECT_EQ(rig.SlotsShown(), 0);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 0);
}

TEST_F(TruckBedCollectorTest, TheCapacityFollowsTheSlotsUnlessALowerLimitIsSet) {
  struct Case {
    int maxCapacity;
    int expected;
  };
  // Zero and negative limits mean no limit, so all 15 slots count. A limit above the slots, such
  // as 20, is cut to 15, while 14 is below them and holds.
  const Case cases[] = {{0, 15}, {20, 15}, {15, 15}, {14, 14}, {10, 10}, {1, 1}, {-3, 15}};
  for (const Case& c : cases) {
    TruckRig rig = BuildTruck({.tuneCollector = [&](TruckBedCollector& t) { t.maxCapacity = c.maxCapacity; }});
    EXPECT_EQ(rig.collector->Capacity(), c.expected) << "maxCapacity " << c.maxCapacity;
    Destroy(rig.truck);
    Step();
  }
}

TEST_F(TruckBedCollectorTest, AFullBedRefusesTheNextBunchWithAToastAndLeavesItInTheWorld) {
  {
    // The HUD has to exist first, because the refusal text is read from its label.
    BuildScope build;
    palmgrove::BuildFarmHud();
  }
  BuildGround();
  // With 0 the bed fills all 15 slots; with 10 it is full while five slots are still free, so the
  // refusal must come from the capacity and not from a lack of slots.
  for (const int limit : {0, 10}) {
    SCOPED_TRACE("maxCapacity " + std::to_string(limit));
    // The first truck leaves 15 in the store; without this reset the second one would start with a
    // full bed.
    SaveManagerPrefs::SaveFruitCount(0);
    // The first round's toast would otherwise still be on the label and break the check that
    // filling the bed shows none.
    GameObject::Find("NotificationText")->GetComponent<Text>()->text.clear();
    TruckRig rig = BuildTruck({.tuneCollector = [&](TruckBedCollector& t) { t.maxCapacity = limit; }});
    Step();
    const int capacity = rig.collector->Capacity();
    Load(rig, capacity);
    ASSERT_EQ(rig.SlotsShown(), capacity);
    EXPECT_TRUE(rig.collector->IsFull());
    // Taking the last place is not a refusal; the toast waits for the bunch that finds no room.
    EXPECT_NE(Toast(), kFull);

    const Ref<GameObject> extra = MakeBunch(rig.BedPoint());
    StepFrames(3);
    EXPECT_TRUE(extra) << "a refused bunch is not destroyed";
    EXPECT_EQ(Toast(), kFull);
    EXPECT_TRUE(log().Contains(std::string("[TruckBedCollector] ") + kFull));
    EXPECT_EQ(rig.SlotsShown(), capacity);
    EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), capacity);
    // The next truck is built at the same spot, so a leftover bunch would lie in its bed and be
    // loaded without being asked for.
    Destroy(extra);
    Destroy(rig.truck);
    Step();
  }
}

TEST_F(TruckBedCollectorTest, EmptyEntriesInTheSlotListAreSkippedAndNeverCountAsBunches) {
  // Slots [A, empty, B]: the second bunch shows B, and the bed holds two bunches, not three.
  TruckRig rig = MakeTruck({.slots = 3, .tuneCollector = [](TruckBedCollector& c) { c.fruitSlots[1].reset(); }});
  Load(rig, 1);
  EXPECT_TRUE(rig.slots[0]->activeSelf());
  Load(rig, 1);
  EXPECT_TRUE(rig.slots[2]->activeSelf());
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 2);
  // The list has three entries but two usable slots, so two bunches already make the bed full.
  EXPECT_TRUE(rig.collector->IsFull());

  // No free slot is left: the third bunch is refused, not swallowed.
  const Ref<GameObject> third = MakeBunch(rig.BedPoint());
  StepFrames(3);
  EXPECT_TRUE(third);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 2);
}

TEST_F(TruckBedCollectorTest, TwoBunchesInOnePhysicsStepAreLoadedOneAfterTheOther) {
  TruckRig rig = MakeTruck();
  std::vector<int> stored;
  // Notes every count as it is stored, which shows the order of the writes and not just the final
  // number.
  const Subscription watch = SaveManagerPrefs::OnFruitCountChanged.Add([&](int c) { stored.push_back(c); });
  const Ref<GameObject> a = MakeBunch(rig.BedPoint());
  // The bunches have a radius of 0.15, so 0.3 to the side puts them next to each other, still
  // inside the bed's half width of 0.7.
  const Ref<GameObject> b = MakeBunch(rig.BedPoint() + Vector3(0.3f, 0, 0));
  Step();
  // The handler writes into a local vector, so it must be gone before the test returns.
  SaveManagerPrefs::OnFruitCountChanged.Remove(watch);
  // Two separate writes: the second bunch already sees the first one's count. A result of {1, 1}
  // would mean that one was lost.
  EXPECT_EQ(stored, (std::vector<int>{1, 2}));
  EXPECT_EQ(rig.SlotsShown(), 2);
  StepFrames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(TruckBedCollectorTest, EachBunchLoadedAdvancesTheLoadTheTruckMissions) {
  auto mission = std::make_shared<palmgrove::MissionData>();
  mission->missionId = "muat";
  mission->tipeMisi = palmgrove::MissionType::KumpulkanBuahKeMobil;
  // Above the four bunches loaded here, so the mission is still running at the last check.
  mission->targetProgress = 5;
  palmgrove::MissionManager* missions = nullptr;
  {
    BuildScope build;
    missions =
        CreateGameObject("MissionManager")->AddComponent<palmgrove::MissionManager>([&](palmgrove::MissionManager& m) {
          m.daftarMisi = {mission};
        });
  }
  TruckRig rig = MakeTruck();
  Load(rig, 3);
  EXPECT_EQ(missions->GetProgressData("muat").currentProgress, 3);
  // The mission's count and the bed's are stored in one transaction, so a crash keeps both or
  // neither.
  const int commits = rt().prefs().commitCount();
  Load(rig, 1);
  EXPECT_EQ(rt().prefs().commitCount(), commits + 1);
  EXPECT_EQ(missions->GetProgressData("muat").currentProgress, 4);
}

TEST_F(TruckBedCollectorTest, TheStoredLoadComesBackAfterARestart) {
  {
    // The rig holds plain pointers into the scene, so it goes out of scope before the restart
    // takes that scene away.
    TruckRig rig = MakeTruck();
    Load(rig, 4);
    ASSERT_EQ(SaveManagerPrefs::LoadFruitCount(), 4);
  }
  // Each load is flushed as it happens: even a crash keeps it.
  RestartAfterCrash();
  TruckRig rig = MakeTruck();
  EXPECT_EQ(rig.SlotsShown(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(rig.slots[static_cast<std::size_t>(i)]->activeSelf()) << i;
  EXPECT_EQ(rig.collector->GetLoadedCount(), 4);
  EXPECT_TRUE(log().Contains("[TruckBedCollector] Data buah di-load: 4 buah, 4 slot aktif"));
  Load(rig, 1);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 5);
}

TEST_F(TruckBedCollectorTest, AStoredCountAboveTheSlotsShowsEverySlotAndStaysUntilTheNextWrite) {
  SaveManagerPrefs::SaveFruitCount(40);
  TruckRig rig = MakeTruck();
  EXPECT_EQ(rig.SlotsShown(), 15);
  EXPECT_EQ(rig.collector->GetLoadedCount(), 15);
  // Showing the load is capped by the slots, but reading it writes nothing back, so the larger
  // number survives.
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 40);
}

TEST_F(TruckBedCollectorTest, WithoutSlotsEveryBunchIsRefusedWithAWarningAndStays) {
  TruckRig rig = MakeTruck({.slots = 0});
  const Ref<GameObject> bunch = MakeBunch(rig.BedPoint());
  StepFrames(3);
  EXPECT_TRUE(bunch);
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[TruckBedCollector] fruitSlots kosong. Assign slot buah di Inspector."));
  EXPECT_EQ(rig.collector->UnloadLastFruit(), nullptr);
  EXPECT_TRUE(rig.collector->GetLoadedFruits().empty());
  // A bed without slots refuses everything, yet it does not report itself as full.
  EXPECT_FALSE(rig.collector->IsFull());
  SaveManagerPrefs::SaveFruitCount(3);
  // Clearing the load resets the store even when there is no slot to hide.
  rig.collector->UnloadAllFruits();
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 0);
}

TEST_F(TruckBedCollectorTest, UnloadingTakesTheLastBunchOrTheWholeLoad) {
  TruckRig rig = MakeTruck();
  Load(rig, 3);
  EXPECT_EQ(rig.collector->GetLoadedFruits().size(), 3u);

  GameObject* last = rig.collector->UnloadLastFruit();
  // What comes back is the slot's dummy, now hidden, and not one of the bunches that were dropped
  // in.
  EXPECT_EQ(last, rig.slots[2]);
  EXPECT_FALSE(rig.slots[2]->activeSelf());
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 2);

  rig.collector->UnloadAllFruits();
  EXPECT_EQ(rig.SlotsShown(), 0);
  EXPECT_EQ(SaveManagerPrefs::LoadFruitCount(), 0);
  EXPECT_EQ(rig.collector->GetLoadedCount(), 0);
  // Two and not three, because one bunch was already taken off above.
  EXPECT_TRUE(log().Contains("[TruckBedCollector] Semua buah diturunkan (2 buah)"));
  EXPECT_EQ(rig.collector->UnloadLastFruit(), nullptr);
}

TEST_F(TruckBedCollectorTest, ASolidBedVolumeIsTurnedIntoATrigger) {
  BuildGround();
  TruckRig rig = BuildTruck();
  // Made solid before the first frame, since that is when the collector corrects it; MakeTruck
  // would already have run that frame.
  rig.bed->GetComponent<BoxCollider>()->isTrigger = false;
  Step();
  EXPECT_TRUE(rig.bed->GetComponent<BoxCollider>()->isTrigger);
  EXPECT_TRUE(log().Contains("[TruckBedCollector] Collider diubah menjadi Trigger otomatis"));
}

}  // namespace
