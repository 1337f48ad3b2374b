/*
 * The handler only sets a flag, which the runtime reads through Received() when asked whether a
 * quit was requested.
 */
#include "engine/core/quit_signals.h"

#include <signal.h>

#include <csignal>

namespace engine::QuitSignals {

namespace {
volatile std::sig_atomic_t received = 0;

void OnSignal(int) {
  received = 1;
  // Both signals return to their default action, whichever one came first.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}
}  // namespace

void Install() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool Received() { return received != 0; }

}  // namespace engine::QuitSignals
