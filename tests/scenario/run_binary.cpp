/*
 * Starts the game as a child process, either through a shell until it ends or by fork and exec
 * beside the test. In the second case a reader thread gathers the output under a mutex and wakes
 * waiting callers, while the test sends signals and finally reaps the child. Once reaped, the
 * process id is not signalled again, since the system may reuse it.
 */
#include "scenario/run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace testing_support {

namespace {
// Single quotes keep the shell from expanding anything; a quote inside closes the string, adds an
// escaped one and reopens it, so it's becomes 'it'\''s'.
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

// An exit with code 3 gives 3 and 0; a death by SIGKILL gives -1 and 9.
void Decode(int status, BinaryRun& run) {
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.killedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

constexpr uid_t kNobody = 65534;

// The game opens on its title; a test plays the farm unless it names another scene.
std::vector<std::string> WithScene(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--scene" || a == "--help") return args;
  }
  std::vector<std::string> all{"--scene", "Farm"};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}
}  // namespace

BinaryRun RunPalmgrove(const std::vector<std::string>& args) {
  std::string command = Quote(PALMGROVE_BINARY);
  for (const auto& a : WithScene(args)) command += " " + Quote(a);
  command += " 2>&1";
  BinaryRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  // Closed only after the output ran dry, since a child facing a full pipe would never end.
  Decode(::pclose(pipe), run);
  return run;
}

RunningPalmgrove::RunningPalmgrove(const std::vector<std::string>& args, Options options) {
  std::vector<std::string> words{PALMGROVE_BINARY};
  const std::vector<std::string> all = WithScene(args);
  words.insert(words.end(), all.begin(), all.end());
  std::vector<char*> argv;
  // Built before the fork, as allocating in the child could deadlock; the pointers lead into
  // words, which must not change before exec.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int fds[2];
  // Close-on-exec keeps other children from holding this pipe's write end open, which would deny
  // the reader its end of file.
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  const bool dropRoot = options.unprivileged && ::geteuid() == 0;
  pid_ = ::fork();
  if (pid_ == 0) {
    // Only calls that are safe after a fork in a threaded process, until exec.
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    // The user id goes last, because without root the groups could no longer be changed.
    if (dropRoot && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    return;
  }
  reader_ = std::thread([this, fd = fds[0]] { Read(fd); });
}

RunningPalmgrove::~RunningPalmgrove() {
  if (pid_ > 0 && !waited_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
  if (reader_.joinable()) reader_.join();
}

void RunningPalmgrove::Read(int fd) {
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::lock_guard lock(mutex_);
    output_.append(buffer.data(), static_cast<std::size_t>(n));
    changed_.notify_all();
  }
  ::close(fd);
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

// Counts from the start of all output, so times is a total for the run, not since the previous
// call.
bool RunningPalmgrove::WaitForOutput(std::string_view text, double seconds, int times) {
  auto count = [&] {
    int n = 0;
    for (auto at = output_.find(text); at != std::string::npos && n < times; at = output_.find(text, at + text.size())) {
      ++n;
    }
    return n;
  };
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return count() >= times || ended_; });
  return count() >= times;
}

std::string RunningPalmgrove::output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

void RunningPalmgrove::Signal(int signal) {
  if (pid_ > 0 && !waited_) ::kill(pid_, signal);
}

BinaryRun RunningPalmgrove::Wait() {
  if (pid_ > 0 && !waited_) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    Decode(status, result_);
  }
  // The reader finishes before the output is copied, so the last lines are included.
  if (reader_.joinable()) reader_.join();
  result_.output = output();
  return result_;
}

}  // namespace testing_support
