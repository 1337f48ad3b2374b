/*
 * Runs the game binary with different command lines and judges it from outside, by its exit code
 * and captured output. A run that ends normally, by its time limit or by a script's quit, must
 * give 0; a refused argument or script must give 2 and print the reason. Each test makes its own
 * temporary folder, so no store or script carries over between them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <vector>

#include "scenario/run_binary.h"
#include "support/test_runtime.h"

namespace {

using testing_support::RunPalmgrove;
using testing_support::TempDir;

TEST(HeadlessRunTest, TenGameSecondsExitCleanlyLogTheStartAndKeepTheStore) {
  TempDir dir;
  const auto run = RunPalmgrove({"--headless", "--seconds", "10", "--data-dir", dir.path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("info: [SaveManagerPrefs] Instance diinisialisasi saat dibuat."), std::string::npos)
      << run.output;
  // The folder started empty, so a store found here was written by this run.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite"));
}

TEST(HeadlessRunTest, BadArgumentsAndScriptsAreRefusedWithAReason) {
  TempDir dir;
  auto run = RunPalmgrove({"--seconds", "soon"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("--seconds needs a number of seconds"), std::string::npos);
  const auto script = dir.path() / "bad.txt";
  std::ofstream(script) << "0 key_down W\n1 dance\n";
  run = RunPalmgrove({"--headless", "--seconds", "1", "--data-dir", dir.path().string(), "--input", script.string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("line 2: unknown command 'dance'"), std::string::npos) << run.output;

  // Values the game cannot use are refused before it starts.
  const auto huge = dir.path() / "huge.txt";
  // 3e38 still fits in a float, whose limit is about 3.4e38, so an overflow check alone would
  // accept it.
  std::ofstream(huge) << "0 mouse_move 3e38 0\n";
  // /dev/zero exists and opens but never ends, so reading it as a script would not finish.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--time-step", "0.00001"}, "--time-step needs seconds between 0.0001 and 1"},
      {{"--input", dir.path().string()}, "--input needs a regular file"},
      {{"--input", "/dev/zero"}, "--input needs a regular file"},
      {{"--input", huge.string()}, "line 1: mouse_move needs DX DY in pixels"},
  };
  for (const auto& [args, message] : refused) {
    // These arguments are valid by themselves, which leaves the appended pair as the cause of the
    // refusal.
    std::vector<std::string> all{"--headless", "--seconds", "1", "--data-dir", dir.path().string()};
    all.insert(all.end(), args.begin(), args.end());
    run = RunPalmgrove(all);
    EXPECT_EQ(run.exitCode, 2) << message;
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
  }
}

TEST(HeadlessRunTest, AScreenshotAfterTheEndOfTheRunIsRefused) {
  TempDir dir;
  const auto shot = (dir.path() / "late.png").string();
  // The shot at 1 s fits in the 3 s run and the one at 4 s does not, so the message must name the
  // second.
  const auto run = RunPalmgrove({"--seconds", "3", "--screenshot-at", "1", "early.png", "--screenshot-at", "4", shot});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("--screenshot-at 4 " + shot + " comes after the run ends (--seconds 3)"), std::string::npos)
      << run.output;
}

TEST(HeadlessRunTest, AScriptCanQuitTheGame) {
  TempDir dir;
  const auto script = dir.path() / "quit.txt";
  std::ofstream(script) << "0.5 quit\n";
  // Without --seconds, the script's quit has to end the run.
  const auto run = RunPalmgrove({"--headless", "--data-dir", dir.path().string(), "--input", script.string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
