#include "scenario/run_binary.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testing_support {

namespace {
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}
}  // namespace

BinaryRun RunPalmgrove(const std::vector<std::string>& args) {
  std::string command = Quote(PALMGROVE_BINARY);
  for (const auto& a : args) command += " " + Quote(a);
  command += " 2>&1";
  BinaryRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace testing_support
