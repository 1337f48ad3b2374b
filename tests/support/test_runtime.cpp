/*
 * Gives each test its own folder and a runtime working in it. The folder outlives the runtime, so
 * a restart finds the files the previous run left there.
 */
#include "support/test_runtime.h"

#include <unistd.h>

#include <atomic>
#include <random>

#include "engine/text/clock.h"

namespace testing_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& c : name) {
    if (c == '/' || c == ' ') c = '_';
  }
  // Process id and counter keep parallel processes and several folders in one test apart.
  path_ = std::filesystem::temp_directory_path() /
          ("palmgrove-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which would end the program in a
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

RuntimeTest::RuntimeTest()
    : log_(std::make_unique<engine::LogCapture>()),
      runtime_(std::make_unique<engine::Runtime>(engine::RuntimeOptions{dir_.path(), true})) {
  engine::WallClock::ClearOverride();
}

RuntimeTest::~RuntimeTest() {
  // The runtime goes first, so the log capture still exists during its shutdown.
  runtime_.reset();
  log_.reset();
  engine::WallClock::ClearOverride();
}

void RuntimeTest::StepFrames(int frames, double seconds) {
  for (int i = 0; i < frames; ++i) runtime_->Step(seconds);
}

void RuntimeTest::RestartAfterCrash() {
  // Without this reset the new runtime would be built while the old one still lived.
  runtime_.reset();
  runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{dir_.path(), true});
}

void RuntimeTest::RestartAfterQuit() {
  runtime_->Quit();
  RestartAfterCrash();
}

}  // namespace testing_support
