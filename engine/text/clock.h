#pragma once
// Wall-clock readings for texts and stored timestamps.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace engine {

// A local date and time, as the game prints it ("yyyy-MM-dd HH:mm:ss").
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  static LocalDateTime FromUnix(std::time_t unixSeconds);
  static LocalDateTime Now();
};

// Seconds since 1970-01-01 UTC.
std::int64_t UnixSecondsNow();
// Formats with the patterns yyyy, MM, dd, HH, mm and ss; other characters are copied.
std::string FormatLocalTime(std::time_t unixSeconds, std::string_view pattern);
std::string FormatDateTime(const LocalDateTime& t, std::string_view pattern);

// The clock the game reads; tests may move it.
class WallClock {
 public:
  static std::int64_t UnixNow();
  static void SetOverride(std::int64_t unixSeconds);  // freezes the clock at this time
  static void ClearOverride();
};

}  // namespace engine
