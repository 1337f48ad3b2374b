#pragma once
// Game time (scaled, stops at time scale 0) and real time, as the running frame sees them.

#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;               // game seconds since start
  double deltaTime = 0;          // game seconds of this frame
  double unscaledTime = 0;       // real seconds of frames since start
  double unscaledDeltaTime = 0;  // real seconds of this frame
  double realtimeSinceStartup = 0;
  double fixedTime = 0;
  double fixedDeltaTime = 0.02;
  double maximumDeltaTime = 1.0 / 3.0;  // longest game step one frame may take
  double timeScale = 1;
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
};

namespace Time {
// Inside a fixed update this is the fixed step, as on the platform.
float deltaTime();
double deltaTimeAsDouble();
float time();
double timeAsDouble();
float unscaledDeltaTime();
float unscaledTime();
float realtimeSinceStartup();
float fixedDeltaTime();
float fixedTime();
float timeScale();
void SetTimeScale(float scale);
float maximumDeltaTime();
std::uint64_t frameCount();
}  // namespace Time

}  // namespace engine
