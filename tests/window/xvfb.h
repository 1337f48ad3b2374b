#pragma once
// A private X server for the window tests: Xvfb on a display number it picks itself, stopped
// when the object goes.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

#include "support/test_runtime.h"

namespace testing_support {

class Xvfb {
 public:
  Xvfb(int width, int height);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool running() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":NN"
  const std::string& failure() const { return failure_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string failure_;
};

// The server of this test process, started on first use (1280x720) and stopped at exit. Windows
// opened in the process share it: the window layer keeps its display connection until the
// process ends, so a second server would leave it talking to one that is gone.
Xvfb& SharedXvfb();

// A test on the shared server's display, with a temporary folder of its own.
class OnTheTestDisplay : public ::testing::Test {
 protected:
  void SetUp() override;
  TempDir dir_;
};

}  // namespace testing_support
