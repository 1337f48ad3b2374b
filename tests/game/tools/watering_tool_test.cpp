// The watering can as the player uses it on the farm: aim, tap, three seconds held still with the
// view on the palm, a tenth of the water used; the refusals, and a mode change or a palm that is
// gone ending a watering cleanly.

#include <gtest/gtest.h>

#include "game/tools/farm_rig.h"

namespace {

using namespace farm_testing;

class WateringToolTest : public FarmTest {
 protected:
  void SetUp() override { StartFarm(); }

  static WateringTool& Can() { return *Modes().wateringObject->GetComponent<WateringTool>(); }
  // Where the can aims the view: a point above the palm's base.
  static Vector3 AimPoint(const PalmTreeGrowth& palm) { return palm.transform().position() + Vector3{0, 2, 0}; }

  // In watering mode, 2.5 m in front of Plot_3 (at -3, 6), looking a little down toward it.
  void StandBeforePlot3() {
    ChooseMode(4);
    PlacePlayer(-3, 3.5f);
    LookDown(20);
  }

  // A palm beside the plots, from the field's own template, already in its seedling phase.
  static PalmTreeGrowth& SeedlingAt(const Vector3& position) {
    GameObject* tree = Instantiate(Plot("Plot_3").treePrefab, position);
    auto* growth = tree->GetComponent<PalmTreeGrowth>();
    growth->StartGrowing();
    return *growth;
  }

  // The palm on Plot_3 grown to its full height: it needs no more water.
  void GrowPlot3Palm(PalmTreeGrowth& palm) {
    palm.Siram();
    for (int i = 0; i < 200 && !palm.IsGrowthComplete(); ++i) RunFor(0.5);
    ASSERT_TRUE(palm.IsGrowthComplete());
  }
};

// The field's palms grow within seconds here.
class FastPalmWateringTest : public WateringToolTest {
 protected:
  void SetUp() override { StartFarm(0.1f); }
};

TEST_F(WateringToolTest, ASeedlingIsWateredAfterThreeSecondsHeldStillWithTheViewOnIt) {
  PalmTreeGrowth& palm = PlantOn("Plot_3");
  StandBeforePlot3();
  ASSERT_TRUE(palm.IsInSeedlingPhase()) << "watered before its seedling time is over";

  Click();
  EXPECT_TRUE(Can().IsSiramActive());
  EXPECT_EQ(Can().GetSiramTarget(), &palm);
  EXPECT_FALSE(Player().IsControlEnabled()) << "no walking or looking while pouring";
  EXPECT_TRUE(log().Contains("[WateringTool] Mulai menyiram pohon: Tree_Plot_3"));
  const Vector3 before = Player().transform().position();
  Input().QueueKey(KeyCode::W, true);
  RunFor(2.5);
  EXPECT_LT(Vector3::Distance(before, Player().transform().position()), 0.01f);
  EXPECT_FALSE(palm.sudahDisiram);
  EXPECT_FLOAT_EQ(Can().GetCurrentWaterPercent(), 100);
  EXPECT_LT(AngleTo(AimPoint(palm)), 3.0f) << "the view turned to the palm and held there";

  RunFor(0.6);
  Input().QueueKey(KeyCode::W, false);
  Step();
  EXPECT_TRUE(palm.sudahDisiram);
  EXPECT_FLOAT_EQ(Can().GetCurrentWaterPercent(), 90);
  EXPECT_FALSE(Can().IsSiramActive());
  EXPECT_TRUE(Player().IsControlEnabled());
  EXPECT_EQ(ToastText(), "Penyiraman selesai.");
  EXPECT_EQ(MissionProgress("mission_siram_tanaman"), 1);
  EXPECT_TRUE(log().Contains("[WateringTool] Menyiram selesai untuk pohon: Tree_Plot_3"));
  EXPECT_TRUE(log().Contains("[WateringTool] Kamera di-unlock, kontrol normal kembali"));
}

TEST_F(WateringToolTest, TheWateringSoundPlaysItsFirstSecond) {
  PlantOn("Plot_3");
  StandBeforePlot3();
  AudioSource& sound = *Can().sfxMenyiram;
  Click();
  EXPECT_TRUE(sound.clipPlaying());
  RunFor(0.9);
  EXPECT_TRUE(sound.clipPlaying());
  RunFor(0.2);
  EXPECT_FALSE(sound.clipPlaying());
}

TEST_F(WateringToolTest, TheLastFivePercentWaterOnePalmAndThenTheCanIsEmpty) {
  PalmTreeGrowth& first = PlantOn("Plot_3");
  StandBeforePlot3();
  Can().currentWaterPercent = 5;
  Click();
  RunFor(3.1);
  EXPECT_TRUE(first.sudahDisiram);
  EXPECT_FLOAT_EQ(Can().GetCurrentWaterPercent(), 0);
  EXPECT_FALSE(Can().HasWater());

  // A second seedling in reach: the empty can refuses it.
  PalmTreeGrowth& second = SeedlingAt({-1.5f, 0, 4.5f});
  Step();
  Click();
  EXPECT_FALSE(Can().IsSiramActive());
  EXPECT_FALSE(second.sudahDisiram);
  EXPECT_EQ(ToastText(), "Air alat siram habis. Isi ulang di sumur.");
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[WateringTool] Air habis. Alat penyiram tidak bisa digunakan."));
}

TEST_F(FastPalmWateringTest, TheAimedPalmIsChosenEvenWhenItNeedsNoWater) {
  PalmTreeGrowth& grown = PlantOn("Plot_3");
  GrowPlot3Palm(grown);
  // 2 m from the grown palm and nearer the player: the nearest-palm rule would take it.
  PalmTreeGrowth& seedling = SeedlingAt({-1.5f, 0, 4.7f});
  ChooseMode(4);
  PlacePlayer(-3, 2);  // facing the grown trunk 4 m ahead, view level
  Click();
  EXPECT_FALSE(Can().IsSiramActive());
  EXPECT_TRUE(log().Contains("[WateringTool] Pohon tidak perlu disiram (sudah disiram: True)"));
  RunFor(3.5);
  EXPECT_FALSE(seedling.sudahDisiram);
  EXPECT_FLOAT_EQ(Can().GetCurrentWaterPercent(), 100);
}

TEST_F(FastPalmWateringTest, AimingAtTheSkyTheNearerPalmIsChosenWhetherItNeedsWaterOrNot) {
  PalmTreeGrowth& grown = PlantOn("Plot_3");
  GrowPlot3Palm(grown);
  PalmTreeGrowth& seedling = SeedlingAt({-3, 0, 1.5f});
  ChooseMode(4);
  LookDown(-60);

  // Nearer the grown palm (at -3, 6) than the seedling: nothing happens.
  PlacePlayer(-3, 4.2f, 180);
  Click();
  EXPECT_FALSE(Can().IsSiramActive());
  EXPECT_FALSE(seedling.sudahDisiram);

  // Nearer the seedling: it is watered.
  PlacePlayer(-3, 3.2f, 180);
  Click();
  EXPECT_EQ(Can().GetSiramTarget(), &seedling);
  RunFor(3.1);
  EXPECT_TRUE(seedling.sudahDisiram);
}

TEST_F(WateringToolTest, WithNoPalmInReachNothingHappens) {
  ChooseMode(4);
  PlacePlayer(20, -20);
  Click();
  EXPECT_FALSE(Can().IsSiramActive());
  EXPECT_TRUE(log().Contains("[WateringTool] Tidak ada bibit dalam jarak 5m"));
}

TEST_F(WateringToolTest, ChangingModeCancelsTheWateringAndFreesThePlayerAtOnce) {
  PalmTreeGrowth& palm = PlantOn("Plot_3");
  StandBeforePlot3();
  Click();
  RunFor(1);
  ChooseMode(1);
  EXPECT_FALSE(Can().IsSiramActive());
  EXPECT_TRUE(Player().IsControlEnabled());
  EXPECT_TRUE(log().Contains("[WateringTool] Proses menyiram dibatalkan."));
  RunFor(3);
  EXPECT_FALSE(palm.sudahDisiram);
  EXPECT_FLOAT_EQ(Can().GetCurrentWaterPercent(), 100);
  EXPECT_NE(ToastText(), "Penyiraman selesai.");

  const Vector3 before = Player().transform().position();
  Input().QueueKey(KeyCode::W, true);
  RunFor(0.5);
  Input().QueueKey(KeyCode::W, false);
  EXPECT_GT(Vector3::Distance(before, Player().transform().position()), 2.0f);
}

TEST_F(WateringToolTest, ACanHiddenMidWateringWithoutTheModeSwitchLetsThePlayerGo) {
  PalmTreeGrowth& palm = PlantOn("Plot_3");
  StandBeforePlot3();
  Click();
  RunFor(1);
  Modes().wateringObject->SetActive(false);
  EXPECT_FALSE(Can().IsSiramActive());
  EXPECT_TRUE(Player().IsControlEnabled());
  RunFor(3);
  EXPECT_FALSE(palm.sudahDisiram);
}

TEST_F(WateringToolTest, APalmGoneDuringTheWateringIsNeitherWateredNorCharged) {
  PalmTreeGrowth& palm = PlantOn("Plot_3");
  StandBeforePlot3();
  Click();
  RunFor(1);
  Destroy(&palm.gameObject());
  RunFor(2.5);
  EXPECT_FALSE(Can().IsSiramActive());
  EXPECT_TRUE(Player().IsControlEnabled());
  EXPECT_FLOAT_EQ(Can().GetCurrentWaterPercent(), 100);
  EXPECT_NE(ToastText(), "Penyiraman selesai.");
  EXPECT_EQ(MissionProgress("mission_siram_tanaman"), 0);
}

TEST_F(WateringToolTest, InMobileControlTheOnScreenTapWatersAndTheMouseDoesNot) {
  PalmTreeGrowth& palm = PlantOn("Plot_3");
  Player().SetControllerMode(FirstPersonController::ControllerMode::Mobile);
  TapButton("Mode4");
  PlacePlayer(-3, 3.5f);
  Click();
  EXPECT_FALSE(Can().IsSiramActive());
  TapButton("Tap");
  EXPECT_TRUE(Can().IsSiramActive());
  RunFor(3.1);
  EXPECT_TRUE(palm.sudahDisiram);
}

}  // namespace
