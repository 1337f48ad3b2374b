/*
 * Reads the wall clock and turns times into text. Current-time calls go through WallClock, which
 * answers from the system clock unless an override is held, so freezing it also moves
 * LocalDateTime::Now. The formatting functions break a time into local or UTC fields, let
 * FormatDateTime expand a pattern, and append what patterns cannot express: milliseconds or the
 * offset from UTC.
 */
#include "engine/text/clock.h"

#include <chrono>
#include <cstdlib>
#include <optional>

namespace engine {

namespace {
// The one frozen time shared by the WallClock methods; empty means the system clock is read. As a
// local static it is built on first use, so it is ready even for calls made while other statics
// start up.
std::optional<std::int64_t>& Override() {
  static std::optional<std::int64_t> value;
  return value;
}

void AppendPadded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
  out += digits;
}
}  // namespace

LocalDateTime LocalDateTime::FromUnix(std::time_t unixSeconds) {
  std::tm tm{};
  localtime_r(&unixSeconds, &tm);
  // tm counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalDateTime LocalDateTime::Now() { return FromUnix(static_cast<std::time_t>(WallClock::UnixNow())); }

std::int64_t UnixSecondsNow() { return WallClock::UnixNow(); }

std::int64_t WallClock::UnixNow() {
  if (Override()) return *Override();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
std::int64_t WallClock::UnixMillisNow() {
  if (Override()) return *Override() * 1000;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
void WallClock::SetOverride(std::int64_t unixSeconds) { Override() = unixSeconds; }
void WallClock::ClearOverride() { Override().reset(); }

std::string FormatDateTime(const LocalDateTime& t, std::string_view pattern) {
  std::string out;
  std::size_t i = 0;
  // substr shortens near the end of the pattern, so a cut-off token such as "yyy" compares unequal
  // and is copied as plain text.
  auto starts = [&](std::string_view token) { return pattern.substr(i, token.size()) == token; };
  while (i < pattern.size()) {
    if (starts("yyyy")) {
      AppendPadded(out, t.year, 4);
      i += 4;
    } else if (starts("MM")) {
      AppendPadded(out, t.month, 2);
      i += 2;
    } else if (starts("dd")) {
      AppendPadded(out, t.day, 2);
      i += 2;
    } else if (starts("HH")) {
      AppendPadded(out, t.hour, 2);
      i += 2;
    } else if (starts("mm")) {
      AppendPadded(out, t.minute, 2);
      i += 2;
    } else if (starts("ss")) {
      AppendPadded(out, t.second, 2);
      i += 2;
    } else {
      out += pattern[i];
      ++i;
    }
  }
  return out;
}

std::string FormatUtcIso8601(std::int64_t unixMillis) {
  // Keeps the remainder within 0 to 999 for times before 1970 too: -1 gives 999, the seconds
  // become -1, and the text ends in 23:59:59.999Z.
  const std::int64_t millis = ((unixMillis % 1000) + 1000) % 1000;
  const std::time_t seconds = static_cast<std::time_t>((unixMillis - millis) / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  const LocalDateTime utc{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  std::string out = FormatDateTime(utc, "yyyy-MM-ddTHH:mm:ss.");
  AppendPadded(out, static_cast<int>(millis), 3);
  out += 'Z';
  return out;
}

std::string FormatLocalTimeWithOffset(std::time_t unixSeconds) {
  std::tm tm{};
  localtime_r(&unixSeconds, &tm);
  const LocalDateTime local{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  std::string out = FormatDateTime(local, "yyyy-MM-dd HH:mm:ss ");
  // tm_gmtoff counts seconds east of UTC: -12600 gives -210 minutes, printed as -03:30. The sign
  // is written separately, so labs strips it from both parts.
  const long offsetMinutes = tm.tm_gmtoff / 60;
  out += offsetMinutes < 0 ? '-' : '+';
  AppendPadded(out, static_cast<int>(std::labs(offsetMinutes) / 60), 2);
  out += ':';
  AppendPadded(out, static_cast<int>(std::labs(offsetMinutes) % 60), 2);
  return out;
}

std::string FormatLocalTime(std::time_t unixSeconds, std::string_view pattern) {
  return FormatDateTime(LocalDateTime::FromUnix(unixSeconds), pattern);
}

}  // namespace engine
