/*
 * EndFrame is the once-a-frame step: it takes one sample, trims the kept ones to the limit and,
 * while the log is open, appends the sample as text. Both outputs depend on the enabled flag, so
 * an open log gains nothing while profiling is off. The samples and the log are bounded
 * separately: one drops its oldest entries, the other stops growing.
 */
#include "engine/profiling/profiler.h"

#include <unistd.h>

#include <cstdio>

namespace engine {

// A lower limit takes effect at once by dropping the oldest samples. With 32-byte samples, a limit
// of 100 leaves three (96 bytes).
bool Profiler::SetMaxUsedMemory(std::int32_t bytes) {
  if (bytes < 0) return false;
  maxUsedMemory_ = bytes;
  while (!samples_.empty() && usedMemory() > static_cast<std::uint64_t>(maxUsedMemory_)) samples_.pop_front();
  return true;
}

std::filesystem::path Profiler::logFile() const {
  return logFile_.empty() ? runtime_.dataDir() / "profiler.log" : logFile_;
}

bool Profiler::SetLogFileEnabled(bool on, std::string& error) {
  if (!on) {
    if (logStream_.is_open()) logStream_.close();
    return true;
  }
  // A path set while the log is open is used only after the log is turned off and on again.
  if (logStream_.is_open()) return true;
  const std::filesystem::path file = logFile();
  logStream_.open(file, std::ios::out | std::ios::trunc);
  if (!logStream_.is_open()) {
    error = "cannot write the profiler log " + file.string();
    return false;
  }
  // Opening truncates the file, so the count towards the cap restarts with it.
  logBytes_ = 0;
  return true;
}

void Profiler::EndFrame() {
  if (!enabled_) return;
  const TimeState& time = runtime_.time();
  const FrameSample sample{time.frameCount, time.unscaledDeltaTime, time.deltaTime, MemoryInUse()};
  const auto limit = static_cast<std::uint64_t>(maxUsedMemory_);
  // A limit smaller than one sample keeps none, yet the log line below is still written.
  if (sizeof(FrameSample) <= limit) {
    samples_.push_back(sample);
    while (usedMemory() > limit) samples_.pop_front();
  } else {
    samples_.clear();
  }
  if (!logStream_.is_open()) return;
  char line[160];
  const int n = std::snprintf(line, sizeof line, "frame %llu real %.6f game %.6f memory %llu\n",
                              static_cast<unsigned long long>(sample.frame), sample.realSeconds, sample.gameSeconds,
                              static_cast<unsigned long long>(sample.memoryInUse));
  if (n <= 0 || logBytes_ + static_cast<std::uint64_t>(n) > kMaxLogBytes) return;
  logStream_.write(line, n);
  logBytes_ += static_cast<std::uint64_t>(n);
}

// The second number in statm is the resident size in pages, hence the multiplication: 2500 pages
// of 4096 bytes give 10,240,000.
std::uint64_t Profiler::MemoryInUse() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long long size = 0, resident = 0;
  const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
  std::fclose(statm);
  if (read != 2) return 0;
  const long page = ::sysconf(_SC_PAGESIZE);
  return resident * static_cast<std::uint64_t>(page > 0 ? page : 4096);
}

}  // namespace engine
