#pragma once
// The engine's frame profiler: while enabled it keeps a sample of every frame (its real and game
// time and the memory the process has in use), as many as fit in its memory limit, dropping the
// oldest; with its log file on it also writes each sample as a line of text there, up to 64 MiB
// a file. The limit is a signed 32-bit number of bytes, as the platform's
// is; a negative one is refused.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/runtime.h"

namespace engine {

class Profiler : public RuntimeSystem {
 public:
  struct FrameSample {
    std::uint64_t frame = 0;
    double realSeconds = 0;  // the frame's real time
    double gameSeconds = 0;  // the frame's game time
    std::uint64_t memoryInUse = 0;  // bytes resident
  };

  static constexpr std::uint64_t kMaxLogBytes = 64ull << 20;

  explicit Profiler(Runtime& runtime) : runtime_(runtime) {}
  void EndFrame() override;

  std::int32_t maxUsedMemory() const { return maxUsedMemory_; }
  // False (and the limit unchanged) for a negative limit.
  bool SetMaxUsedMemory(std::int32_t bytes);

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  // The log file: `profiler.log` in the data folder unless another is set.
  std::filesystem::path logFile() const;
  void SetLogFile(std::filesystem::path file) { logFile_ = std::move(file); }
  bool logFileEnabled() const { return logStream_.is_open(); }
  // Opens (on) or closes (off) the log file; false with the reason when it cannot be opened.
  bool SetLogFileEnabled(bool on, std::string& error);

  const std::deque<FrameSample>& samples() const { return samples_; }
  // What the kept samples take, in bytes, counted against the limit.
  std::uint64_t usedMemory() const { return samples_.size() * sizeof(FrameSample); }

  // The bytes this process has resident now (0 where the system does not say).
  static std::uint64_t MemoryInUse();

 private:
  Runtime& runtime_;
  std::int32_t maxUsedMemory_ = 16 * 1024 * 1024;
  bool enabled_ = false;
  std::filesystem::path logFile_;
  std::ofstream logStream_;
  std::uint64_t logBytes_ = 0;
  std::deque<FrameSample> samples_;
};

}  // namespace engine
