#pragma once
// A private X server for the window tests: Xvfb on a display number it picks itself, stopped
// when the object goes.

#include <sys/types.h>

#include <string>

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

}  // namespace testing_support
