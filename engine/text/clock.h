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
// The UTC time of `unixMillis` in ISO 8601 with milliseconds: "2026-01-31T13:15:00.250Z".
std::string FormatUtcIso8601(std::int64_t unixMillis);
// The local time with its offset from UTC, "yyyy-MM-dd HH:mm:ss zzz": "2026-01-31 20:15:00 +07:00".
std::string FormatLocalTimeWithOffset(std::time_t unixSeconds);

// The clock the game reads; tests may move it.
class WallClock {
 public:
  static std::int64_t UnixNow();
  // Milliseconds since 1970; a frozen clock gives its second's first millisecond.
  static std::int64_t UnixMillisNow();
  static void SetOverride(std::int64_t unixSeconds);  // freezes the clock at this time
  static void ClearOverride();
};

}  // namespace engine
