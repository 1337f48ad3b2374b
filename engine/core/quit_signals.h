#pragma once
// SIGTERM and SIGINT ask the game to quit as its own quit does (quit callbacks, the stores
// flushed, the exit lines written) instead of ending the process in the middle of a write. A
// second signal of either kind ends the process at once, for a quit that hangs.

namespace engine::QuitSignals {

// Installs the handlers; before the window starts, so that it keeps them.
void Install();
bool Received();

}  // namespace engine::QuitSignals
