// Clearing the land on the game binary with a timed input script: a rock broken and a wild tree
// felled with the axe, their missions counted and kept after the run, and the land they stood on
// still clear at the next start.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/runtime.h"
#include "engine/prefs/player_prefs.h"
#include "scenario/clearing_script.h"
#include "scenario/run_binary.h"
#include "support/test_runtime.h"

namespace {

using testing_support::RunPalmgrove;
using testing_support::TempDir;

TEST(ClearingScenarioTest, ARockAndAWildTreeClearedWithTheAxeCountTheirMissions) {
  TempDir dir;
  const auto script = dir.path() / "tebang.txt";
  std::ofstream(script) << scenario::kClearingScript;
  const auto run =
      RunPalmgrove({"--headless", "--seconds", "23", "--data-dir", dir.path().string(), "--input", script.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  for (int health = 9; health >= 0; --health) {
    const std::string left = "Sisa health: " + std::to_string(health) + "\n";
    EXPECT_NE(run.output.find("[DestructibleAxe] Batu_1 menerima 1 damage. " + left), std::string::npos) << health;
    EXPECT_NE(run.output.find("[DestructibleTree] PohonLiar_1 menerima 1 damage. " + left), std::string::npos)
        << health;
  }
  const auto rockDown = run.output.find("[DestructibleAxe] Batu_1 jatuh/terhancur!");
  const auto treeDown = run.output.find("[DestructibleTree] PohonLiar_1 tumbang!");
  ASSERT_NE(rockDown, std::string::npos) << run.output;
  ASSERT_NE(treeDown, std::string::npos) << run.output;
  EXPECT_LT(rockDown, treeDown);
  EXPECT_EQ(run.output.find("Batu_2 menerima"), std::string::npos) << "nothing else was struck";

  engine::Runtime after(engine::RuntimeOptions{dir.path(), true});
  const std::string missions = engine::PlayerPrefs::GetString("MissionSaveData");
  EXPECT_NE(missions.find(R"({"missionId":"mission_hancurkan_batu","currentProgress":1,)"), std::string::npos)
      << missions;
  EXPECT_NE(missions.find(R"({"missionId":"mission_tebang_pohon","currentProgress":1,)"), std::string::npos)
      << missions;
}

TEST(ClearingScenarioTest, ClearedObstaclesStayClearedAtTheNextStart) {
  TempDir dir;
  const auto script = dir.path() / "tebang.txt";
  std::ofstream(script) << scenario::kClearingScript;
  // Quit while the felled tree is still falling: it is gone for good all the same.
  ASSERT_EQ(
      RunPalmgrove({"--headless", "--seconds", "23", "--data-dir", dir.path().string(), "--input", script.string()})
          .exitCode,
      0);
  const auto next = RunPalmgrove({"--headless", "--seconds", "2", "--data-dir", dir.path().string()});
  ASSERT_EQ(next.exitCode, 0) << next.output;
  EXPECT_NE(next.output.find("[RandomSpawnManager] Removed cleared obstacle Batu_1\n"), std::string::npos) << next.output;
  EXPECT_NE(next.output.find("[RandomSpawnManager] Removed cleared obstacle PohonLiar_1\n"), std::string::npos);
  EXPECT_EQ(next.output.find("Removed cleared obstacle Batu_2"), std::string::npos);
  EXPECT_EQ(next.output.find("Removed cleared obstacle PohonLiar_2"), std::string::npos);
  EXPECT_EQ(next.output.find("Starting new game spawn"), std::string::npos) << "the field itself comes from its file";
}

}  // namespace
