/*
 * Sets the profiler's memory limit and switches the profiler and its log file on or off. Every
 * limit set here passes through ApplyLimit and LimitBytes, so it is clamped before it becomes
 * bytes. The static operations work on the shared profiler and leave maxProfilerMemoryMB alone;
 * only HandleProfilerMemoryError changes that field.
 */
#include "game/extras/profiler_manager.h"

#include <algorithm>
#include <string>

#include "engine/log/log.h"
#include "engine/profiling/profiler.h"
#include "engine/text/format.h"

namespace palmgrove {

namespace {
constexpr std::int64_t kBytesPerMB = std::int64_t{1} << 20;

Profiler& TheProfiler() { return Runtime::Current().System<Profiler>(); }

void ApplyLimit(std::int64_t megabytes) { TheProfiler().SetMaxUsedMemory(ProfilerManager::LimitBytes(megabytes)); }
}  // namespace

std::int32_t ProfilerManager::ClampedMegabytes(std::int64_t megabytes) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(megabytes, 0, kLargestMB));
}

std::int32_t ProfilerManager::LimitBytes(std::int64_t megabytes) {
  // The 64-bit constant makes the product 64-bit, and the clamp makes the cast fit: 2047 MB is
  // 2,146,435,072 bytes, while 2048 MB would be one more than a signed 32-bit number holds.
  return static_cast<std::int32_t>(ClampedMegabytes(megabytes) * kBytesPerMB);
}

void ProfilerManager::Start() {
  const std::int32_t megabytes = ClampedMegabytes(maxProfilerMemoryMB);
  ApplyLimit(megabytes);
  if (logProfilerInfo) {
    Log::Info(Format("[ProfilerManager] Profiler memory limit set to {0}MB ({1:N0} bytes)", megabytes,
                     static_cast<std::int64_t>(LimitBytes(megabytes))));
  }
}

void ProfilerManager::EnableProfilerSafe(std::int32_t megabytes) {
  Profiler& profiler = TheProfiler();
  ApplyLimit(megabytes);
  std::string error;
  // The log file comes first: if it fails, the profiler is not switched on, though the new limit
  // already applies.
  if (!profiler.SetLogFileEnabled(true, error)) {
    Log::Error("[ProfilerManager] Failed to enable profiler: " + error);
    return;
  }
  profiler.SetEnabled(true);
  Log::Info(Format("[ProfilerManager] Profiler enabled with {0}MB memory limit", ClampedMegabytes(megabytes)));
}

void ProfilerManager::DisableProfiler() {
  Profiler& profiler = TheProfiler();
  // Switched off before the log file is closed, so the profiler is told to stop even when closing
  // fails.
  profiler.SetEnabled(false);
  std::string error;
  if (!profiler.SetLogFileEnabled(false, error)) {
    Log::Error("[ProfilerManager] Failed to disable profiler: " + error);
    return;
  }
  Log::Info("[ProfilerManager] Profiler disabled");
}

std::int64_t ProfilerManager::GetProfilerMemoryUsage() { return TheProfiler().maxUsedMemory(); }

void ProfilerManager::SetupForComplexGame() {
  ApplyLimit(1024);
  Log::Info(Format("[ProfilerManager] Setup for complex game: {0}MB memory limit", 1024));
}

void ProfilerManager::HandleProfilerMemoryError() {
  if (!autoIncreaseMemoryOnError) return;
  const std::int32_t before = ClampedMegabytes(maxProfilerMemoryMB);
  // At the cap doubling would change nothing, so this only warns.
  if (before >= kLargestMB) {
    Log::Warning(Format("[ProfilerManager] Memory limit stays at {0}MB, the largest the profiler takes", kLargestMB));
    return;
  }
  // From the default 1024 the doubling gives 2048, which is clamped to 2047; the next call then
  // ends in the warning above. The result is stored so that repeated errors keep raising the
  // limit.
  maxProfilerMemoryMB = ClampedMegabytes(std::int64_t{before} * 2);
  ApplyLimit(maxProfilerMemoryMB);
  Log::Warning(Format("[ProfilerManager] Memory limit increased to {0}MB due to memory error", maxProfilerMemoryMB));
}

}  // namespace palmgrove
