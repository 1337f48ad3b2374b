#pragma once
// Game code is written against the engine's names directly (Behaviour, Ref, Time, Log ...).

namespace engine {}

namespace palmgrove {
using namespace engine;  // NOLINT(google-build-using-namespace)
}  // namespace palmgrove
