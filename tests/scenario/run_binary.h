#pragma once
// Runs the palmgrove executable as a player would, capturing what it prints.

#include <string>
#include <vector>

namespace testing_support {

struct BinaryRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together, in order
};

BinaryRun RunPalmgrove(const std::vector<std::string>& args);

}  // namespace testing_support
