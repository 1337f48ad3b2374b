// The main road of the game, played on the game binary with a timed input script: buy a
// seedling, plant it on a plot, water it, and once it is ripe harvest it with the spear, spear
// one of its bunches and throw it. The palms of the field grow on the fast test setting
// ("farm.palmGrowthMinutes" in the data folder's settings.json), the rest of the game as usual;
// the player walks and aims by keys and mouse motion only.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "scenario/run_binary.h"
#include "support/test_runtime.h"

namespace {

using testing_support::RunPalmgrove;
using testing_support::TempDir;

constexpr const char* kScript = R"(# buy one seedling in the shop
1.0  click TokoButton
1.5  click TabBibitButton
2.0  click BeliBibitButton
2.5  click TutupTokoButton
# plant mode: turn toward Plot_3 (at -3, 0, 6), look down at it and tap
3.0  key_tap Alpha2
3.2  mouse_move -66 -37
3.5  mouse_tap left
# walk up to the seedling; watering mode and tap: three seconds of watering
4.0  key_down W
4.8  key_up W
5.0  key_tap Alpha4
5.5  mouse_tap left
# a step closer and the spear in hand; the palm ripens by 46 s
10.0 key_down W
10.25 key_up W
11.0 key_tap Alpha3
50.0 mouse_tap left
# look down at the fallen bunches, turn to the nearest one, step up and stab it
51.0 mouse_move 0 -100
53.0 mouse_move -75 0
53.5 key_down W
53.65 key_up W
54.5 mouse_tap left
# look up and throw it
56.0 mouse_move 0 100
56.5 mouse_tap left
)";

// Where `line` appears in `output` after `from`, or npos.
std::size_t Find(const std::string& output, const std::string& line, std::size_t from) {
  return output.find(line, from);
}

TEST(HarvestScenarioTest, PlantWaterHarvestSpearAndThrowOnTheFarm) {
  TempDir dir;
  std::ofstream(dir.path() / "settings.json") << R"({"farm.palmGrowthMinutes": "0.1"})";
  const auto script = dir.path() / "panen.txt";
  std::ofstream(script) << kScript;
  const auto run =
      RunPalmgrove({"--headless", "--seconds", "58", "--data-dir", dir.path().string(), "--input", script.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Nothing to click"), std::string::npos) << run.output;

  // Each step in the order the player takes them, with the game's own lines.
  const std::vector<std::string> road = {
      "info: [TokoManager] Berhasil membeli 1x Bibit Sawit",
      "info: [PlayerModeManager] Mode changed to: Plant",
      "info: [PlotBehavior] Plot_3: Tap accepted. hitPoint=",
      "info: [PlotBehavior] Plot_3: Pohon ditanam!",
      "info: [PlayerModeManager] Mode changed to: Siram",
      "info: [WateringTool] Mulai menyiram pohon: Tree_Plot_3",
      "info: [PalmTreeGrowth] Pohon telah disiram!",
      "info: [WateringTool] Menyiram selesai untuk pohon: Tree_Plot_3",
      "info: [PlayerModeManager] Mode changed to: Runcing",
      "info: [PalmTreeGrowth] Trunk: Memulai pertumbuhan (0,1 menit)",
      "info: [PalmTreeGrowth] Pohon siap dipanen! Jumlah buah: ",
      "info: [RuncingTool] Animasi Tusuk dimainkan.",
      "info: [RuncingTool] Pohon dipanen! ",
      "info: [RuncingTool] Buah diambil: FallenFruit(Clone) (Scale Fixed)",
      "info: [RuncingTool] Buah dilempar: FallenFruit(Clone)",
  };
  std::size_t at = 0;
  for (const std::string& line : road) {
    const std::size_t found = Find(run.output, line, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << run.output;
    at = found + line.size();
  }
  EXPECT_EQ(run.output.find("[PlotBehavior] InventoryManager tidak ditemukan"), std::string::npos);
}

}  // namespace
