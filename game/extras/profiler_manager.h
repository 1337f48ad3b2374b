#pragma once
// The developer's switches for the engine's frame profiler: its memory limit on the first frame,
// turning it and its log file on and off, and a larger limit after a memory error. The limit is
// handed over as a signed 32-bit number of bytes, so it is worked out in 64 bits and capped at the
// largest whole number of megabytes that fits (2047 MB); a negative limit becomes 0.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class ProfilerManager : public Behaviour {
 public:
  std::int32_t maxProfilerMemoryMB = 1024;
  bool autoIncreaseMemoryOnError = true;
  bool logProfilerInfo = true;

  static constexpr std::int32_t kLargestMB = 2047;

  void Start() override;

  static void EnableProfilerSafe(std::int32_t megabytes);
  static void DisableProfiler();
  // The profiler's limit now, in bytes.
  static std::int64_t GetProfilerMemoryUsage();
  static void SetupForComplexGame();
  void HandleProfilerMemoryError();

  // Megabytes brought into 0..kLargestMB, and their bytes.
  static std::int32_t ClampedMegabytes(std::int64_t megabytes);
  static std::int32_t LimitBytes(std::int64_t megabytes);
};

}  // namespace palmgrove
