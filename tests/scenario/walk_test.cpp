// Walking on the built-in farm, as a player at the keyboard would: the game binary, a timed
// input script, and where the player stands when the game quits.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "scenario/run_binary.h"
#include "support/test_runtime.h"

namespace {

using testing_support::RunPalmgrove;
using testing_support::TempDir;

struct Position {
  float x = 0, y = 0, z = 0;
};

// Plays `script` on the farm for `seconds` of game time and reads the controller's quit line,
// "Posisi pemain saat keluar: x; y; z" with decimal commas.
std::optional<Position> PositionAtQuit(const std::string& script, const char* seconds) {
  TempDir dir;
  const auto file = dir.path() / "input.txt";
  std::ofstream(file) << script;
  const auto run =
      RunPalmgrove({"--headless", "--seconds", seconds, "--data-dir", dir.path().string(), "--input", file.string()});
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

}  // namespace
