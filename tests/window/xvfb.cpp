/*
 * Runs a virtual X server as a child process and points the window tests at it. The constructor
 * forks, executes Xvfb and blocks until the child reports its display number through a pipe, or
 * stores a failure text instead. A non-empty display string is what marks the server as running.
 * Tests share one function-local static, and the fixture either exports its display or skips the
 * test.
 */
#include "window/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testing_support {

Xvfb::Xvfb(int width, int height) {
  int fds[2];
  if (::pipe(fds) != 0) {
    failure_ = "no pipe for Xvfb";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      ::dup2(devnull, STDOUT_FILENO);
      ::dup2(devnull, STDERR_FILENO);
    }
    const std::string fd = std::to_string(fds[1]);
    // -displayfd: the server picks a free display and writes its number to the pipe.
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    failure_ = "could not start Xvfb";
    return;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The server writes "NN\n" once it accepts connections.
  while (number.find('\n') == std::string::npos && ::poll(&p, 1, 15000) > 0) {
    char buffer[16];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    // Zero means the write end is closed, as when exec failed and the child left with 127. The
    // parent sees this only because it closed its own copy of that end first.
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    failure_ = "Xvfb did not start (is it installed? scripts/setup installs it)";
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    // The child is already reaped, so the destructor must not signal a pid the system may have
    // given away.
    pid_ = -1;
    return;
  }
  display_ = ":" + number;
}

Xvfb& SharedXvfb() {
  static Xvfb server(1280, 720);
  return server;
}

void OnTheTestDisplay::SetUp() {
  const Xvfb& server = SharedXvfb();
  if (!server.running()) GTEST_SKIP() << server.failure();
  ::setenv("DISPLAY", server.display().c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
