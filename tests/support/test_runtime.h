#pragma once
// A fresh runtime per test, with its own data folder under the system temp folder, a log
// capture, and helpers to step the clock the way the game's frame loop does.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"

namespace testing_support {

// A temporary folder removed when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest();
  ~RuntimeTest() override;

  engine::Runtime& rt() { return *runtime_; }
  engine::LogCapture& log() { return *log_; }
  const std::filesystem::path& dataDir() const { return dir_.path(); }

  // One frame of `seconds` (default 1/60).
  void Step(double seconds = 1.0 / 60.0) { runtime_->Step(seconds); }
  void StepFrames(int frames, double seconds = 1.0 / 60.0);
  // Steps 1/60 s frames until `seconds` of game time have passed.
  void RunFor(double seconds, double frameSeconds = 1.0 / 60.0) { runtime_->RunFor(seconds, frameSeconds); }
  // Ends the run as a crash would (nothing more is flushed) and starts a new one on the same folder.
  void RestartAfterCrash();
  // Ends the run with a clean quit and starts a new one on the same folder.
  void RestartAfterQuit();

 private:
  TempDir dir_;
  std::unique_ptr<engine::LogCapture> log_;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace testing_support
