// Walking on the built-in farm, as a player at the keyboard would: the game binary, a timed
// input script, and where the player stands when the game quits.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "scenario/run_binary.h"
#include "support/test_runtime.h"

namespace {

using testing_support::RunPalmgrove;
using testing_support::TempDir;

struct Position {
  float x = 0, y = 0, z = 0;
};

// Plays `script` on the farm for `seconds` of game time and reads the controller's quit line,
// "Posisi pemain saat keluar: x; y; z" with decimal commas. `settings` is the data folder's
// settings.json when given; `more` are further command-line options.
std::optional<Position> PositionAtQuit(const std::string& script, const char* seconds,
                                       const std::vector<std::string>& more = {}, const std::string& settings = {}) {
  TempDir dir;
  const auto file = dir.path() / "input.txt";
  std::ofstream(file) << script;
  if (!settings.empty()) std::ofstream(dir.path() / "settings.json") << settings;
  std::vector<std::string> args{"--headless", "--seconds", seconds, "--data-dir", dir.path().string(),
                                "--input",    file.string()};
  args.insert(args.end(), more.begin(), more.end());
  const auto run = RunPalmgrove(args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::regex line(
      R"(\[FirstPersonController\] Posisi pemain saat keluar: (-?[0-9]+),([0-9]+); (-?[0-9]+),([0-9]+); (-?[0-9]+),([0-9]+))");
  std::smatch m;
  if (!std::regex_search(run.output, m, line)) {
    ADD_FAILURE() << "no quit position in:\n" << run.output;
    return std::nullopt;
  }
  auto number = [&](int i) { return std::stof(m[i].str() + "." + m[i + 1].str()); };
  return Position{number(1), number(3), number(5)};
}

TEST(WalkTest, HoldingWForFiveSecondsWalksTheWalkingSpeedTimesFive) {
  const auto p = PositionAtQuit("0.0 key_down W\n5.0 key_up W\n", "6");
  ASSERT_TRUE(p);
  // 5 m/s for 5 s from the start at the origin, facing +z; one frame of 1/60 s either way is
  // 0.083 m.
  EXPECT_NEAR(p->z, 25.0f, 0.17f);
  EXPECT_NEAR(p->x, 0.0f, 0.01f);
  EXPECT_NEAR(p->y, 1.0f, 0.15f) << "standing on the ground";
}

TEST(WalkTest, SprintingForTwoSecondsCoversEightMetresASecond) {
  // Sprinting needs the ground underfoot: the player has landed by 0.5 s. Two seconds take 40
  // of the 100 stamina, so the sprint never breaks off.
  const auto p = PositionAtQuit("0.5 key_down W\n0.5 key_down LeftShift\n2.5 key_up W\n2.5 key_up LeftShift\n", "3");
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->z, 16.0f, 0.17f);
  EXPECT_NEAR(p->x, 0.0f, 0.01f);
}

// In Mobile control the on-screen stick walks and the keyboard does not.
TEST(WalkTest, InMobileControlTheStickWalksAndTheKeysDoNot) {
  const auto p = PositionAtQuit("0.5 key_down W\n1.5 key_up W\n2.0 axis Vertical 1\n3.0 axis Vertical 0\n", "4",
                                {"--controls", "mobile"});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->z, 5.0f, 0.17f) << "one second on the stick, none on W";
  EXPECT_NEAR(p->x, 0.0f, 0.01f);
}

// The data folder's setting starts the farm in Mobile control; F2 switches to PC control.
TEST(WalkTest, TheSettingChoosesMobileControlAndF2SwitchesBack) {
  const auto p = PositionAtQuit("0.5 key_down W\n1.5 key_up W\n2.0 key_tap F2\n2.5 key_down W\n3.5 key_up W\n", "4",
                                {}, R"({"controls.mode": "mobile"})");
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->z, 5.0f, 0.17f) << "W walks only after the switch";
}

TEST(WalkTest, TheControlsOptionTakesPcOrMobileOnly) {
  const auto run = RunPalmgrove({"--headless", "--seconds", "1", "--controls", "touch"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("--controls needs pc or mobile, not 'touch'"), std::string::npos) << run.output;
}

}  // namespace
