// The well as the player uses it: within 3 m, in watering mode, the tap refills the can in 5 s
// while the player is held with the view on the well and a slider shows the progress. The tap
// is the left mouse button in PC control and the on-screen "Tap" in Mobile control, and a tap
// the well takes never waters as well.

#include <gtest/gtest.h>

#include "game/tools/farm_rig.h"

namespace {

using namespace farm_testing;

class SumurTest : public FarmTest {
 protected:
  void SetUp() override {
    StartFarm();
    well = FindObjectOfType<Sumur>();
    ASSERT_NE(well, nullptr);
    can = Modes().wateringObject->GetComponent<WateringTool>();
    well->onRefillStarted.AddListener([this] { ++started; });
    well->onRefillCompleted.AddListener([this] { ++completed; });
  }

  Slider& RefillSlider() const { return *well->refillSlider; }
  // Beside the well (at -8, 0, 1), 2 m away, facing the field.
  void StandAtTheWell() { PlacePlayer(-8, 3); }

  Sumur* well = nullptr;
  WateringTool* can = nullptr;
  int started = 0;
  int completed = 0;
};

TEST_F(SumurTest, InPcControlTheLeftButtonRefillsTheCanInFiveSecondsAndNeverWatersToo) {
  PalmTreeGrowth& seedling = PlantOn("Plot_2");  // at (-9, 0, 6): in the can's reach from the well
  ChooseMode(4);
  StandAtTheWell();
  can->currentWaterPercent = 30;
  ASSERT_FALSE(RefillSlider().gameObject().activeSelf()) << "hidden outside a refill";

  Click();
  EXPECT_TRUE(well->IsRefilling());
  EXPECT_FALSE(can->IsSiramActive());
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(RefillSlider().gameObject().activeSelf());
  EXPECT_FALSE(Player().IsControlEnabled());

  const Vector3 before = Player().transform().position();
  Input().QueueKey(KeyCode::W, true);
  RunFor(2.5);
  EXPECT_NEAR(RefillSlider().value(), 0.5f, 0.03f);
  EXPECT_LT(Vector3::Distance(before, Player().transform().position()), 0.01f);
  EXPECT_LT(AngleTo(well->cameraFocusTarget->position()), 3.0f) << "the view turned to the well";
  Click();  // during the refill the can stays idle
  EXPECT_FALSE(can->IsSiramActive());
  EXPECT_FLOAT_EQ(can->GetCurrentWaterPercent(), 30);

  RunFor(2.5);
  Input().QueueKey(KeyCode::W, false);
  Step();
  EXPECT_FALSE(well->IsRefilling());
  EXPECT_FLOAT_EQ(can->GetCurrentWaterPercent(), 100);
  EXPECT_EQ(ToastText(), "Air alat siram sudah penuh.");
  EXPECT_TRUE(log().Contains("[Sumur] Isi ulang selesai. Air alat penyiram sudah 100%."));
  EXPECT_FALSE(RefillSlider().gameObject().activeSelf());
  EXPECT_FLOAT_EQ(RefillSlider().value(), 0);
  EXPECT_TRUE(Player().IsControlEnabled());
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(seedling.sudahDisiram);
  EXPECT_FALSE(log().ContainsPart("[WateringTool] Mulai menyiram")) << "one tap, one action";
}

TEST_F(SumurTest, AFullCanIsRefilledForTheWholeFiveSeconds) {
  ChooseMode(4);
  StandAtTheWell();
  Click();
  RunFor(4.8);
  EXPECT_TRUE(well->IsRefilling());
  RunFor(0.3);
  EXPECT_FALSE(well->IsRefilling());
  EXPECT_EQ(ToastText(), "Air alat siram sudah penuh.");
}

// Exactly at the reach the well answers; a centimetre beyond it does not. The player is held
// still (its controller off) so that the distance is exact.
TEST_F(SumurTest, ThePlayerMayStandThreeMetresFromTheWellAndNoFarther) {
  ChooseMode(4);
  PlacePlayer(0, -10);
  Player().SetEnabled(false);
  const Vector3 feet = Player().transform().position();
  well->transform().SetPosition(feet + Vector3{3.01f, 0, 0});
  Click();
  EXPECT_FALSE(well->IsRefilling());
  well->transform().SetPosition(feet + Vector3{3.0f, 0, 0});
  Click();
  EXPECT_TRUE(well->IsRefilling());
}

// Beside the well the tap belongs to the tool in hand: planting says what planting says, the
// bare hand does nothing, and neither refills. Only a direct call asks for the can.
TEST_F(SumurTest, OutsideWateringModeATapAtTheWellIsTheToolsOwn) {
  StandAtTheWell();
  can->currentWaterPercent = 30;
  ChooseMode(2);
  LookDown(35);  // the ground between the well and Plot_2, within 2 m of the plot
  ASSERT_EQ(Seedlings(), 0);
  Click();
  EXPECT_EQ(ToastText(), "Bibit sawit tidak tersedia.");
  ChooseMode(5);
  RunFor(3);  // the toast goes
  Click();
  EXPECT_NE(ToastText(), "Harus membawa alat penyiram.");
  EXPECT_FALSE(well->IsRefilling());
  EXPECT_TRUE(Player().IsControlEnabled());
  RunFor(5.5);
  EXPECT_FLOAT_EQ(can->GetCurrentWaterPercent(), 30);
  EXPECT_EQ(started, 0);

  well->StartRefill();  // as a button the scene wires to it would call it
  EXPECT_EQ(ToastText(), "Harus membawa alat penyiram.");
  EXPECT_FALSE(well->IsRefilling());
}

TEST_F(SumurTest, ARefillStartedDuringAWateringCancelsItFirst) {
  PalmTreeGrowth& seedling = PlantOn("Plot_3");
  ChooseMode(4);
  PlacePlayer(-3, 3.5f);
  Click();
  ASSERT_TRUE(can->IsSiramActive());
  RunFor(1);
  well->StartRefill();  // the well's operation, as a button the scene wires to it would call it
  EXPECT_FALSE(can->IsSiramActive());
  EXPECT_TRUE(Player().enabled()) << "the view is released";
  EXPECT_FALSE(Player().IsControlEnabled()) << "and the refill holds the player";
  RunFor(5.1);
  EXPECT_FALSE(seedling.sudahDisiram);
  EXPECT_FLOAT_EQ(can->GetCurrentWaterPercent(), 100);
  EXPECT_TRUE(Player().IsControlEnabled());
}

TEST_F(SumurTest, AWellSwitchedOffMidRefillFreesThePlayerAndLeavesTheCanAsItWas) {
  ChooseMode(4);
  StandAtTheWell();
  can->currentWaterPercent = 30;
  Click();
  RunFor(2);
  well->SetEnabled(false);
  EXPECT_FALSE(well->IsRefilling());
  EXPECT_TRUE(Player().IsControlEnabled());
  EXPECT_FALSE(RefillSlider().gameObject().activeSelf());
  RunFor(4);
  EXPECT_FLOAT_EQ(can->GetCurrentWaterPercent(), 30);
  EXPECT_EQ(completed, 0);
}

TEST_F(SumurTest, InMobileControlTheOnScreenTapRefillsAndTheMouseDoesNot) {
  Player().SetControllerMode(FirstPersonController::ControllerMode::Mobile);
  TapButton("Mode4");
  StandAtTheWell();
  Click();
  EXPECT_FALSE(well->IsRefilling());
  TapButton("Tap");
  EXPECT_TRUE(well->IsRefilling());
}

}  // namespace
