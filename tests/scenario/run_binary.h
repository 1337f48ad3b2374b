#pragma once
// Runs the palmgrove executable as a player would, capturing what it prints.

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

struct BinaryRun {
  int exitCode = -1;     // -1 when the process did not exit by itself
  int killedBy = 0;      // the signal that ended it, or 0
  std::string output;  // stdout and stderr together, in order
};

BinaryRun RunPalmgrove(const std::vector<std::string>& args);

// The game running beside the test, for signals and kills at chosen moments. Its output is
// collected as it comes. A process still running when the object goes is killed.
class RunningPalmgrove {
 public:
  struct Options {
    // As an unprivileged user when the test runs as root (root ignores file permissions).
    bool unprivileged = false;
  };
  explicit RunningPalmgrove(const std::vector<std::string>& args) : RunningPalmgrove(args, Options{}) {}
  RunningPalmgrove(const std::vector<std::string>& args, Options options);
  ~RunningPalmgrove();
  RunningPalmgrove(const RunningPalmgrove&) = delete;
  RunningPalmgrove& operator=(const RunningPalmgrove&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Waits up to `seconds` of wall time until the output holds `text` (`times` times); false if
  // it never does (or the process ended first).
  bool WaitForOutput(std::string_view text, double seconds, int times = 1);
  std::string output() const;
  void Signal(int signal);
  // Waits for the end of the process and everything it printed.
  BinaryRun Wait();

 private:
  void Read(int fd);

  pid_t pid_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string output_;
  bool ended_ = false;
  bool waited_ = false;
  BinaryRun result_;
};

}  // namespace testing_support
