// Time stamps for texts sent to other services: UTC in ISO 8601 with milliseconds, and the
// local time with its offset from UTC.

#include "engine/text/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using namespace engine;

TEST(ClockTest, UtcTimestampsCarryMillisecondsAndAZ) {
  EXPECT_EQ(FormatUtcIso8601(1769865300000), "2026-01-31T13:15:00.000Z");
  EXPECT_EQ(FormatUtcIso8601(1769865300250), "2026-01-31T13:15:00.250Z");
  EXPECT_EQ(FormatUtcIso8601(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(FormatUtcIso8601(-1), "1969-12-31T23:59:59.999Z");
  WallClock::SetOverride(1769865300);
  EXPECT_EQ(WallClock::UnixMillisNow(), 1769865300000);
  WallClock::ClearOverride();
}

// The zone is set for the process while the test runs, then put back.
TEST(ClockTest, LocalTimeCarriesItsOffset) {
  const char* old = std::getenv("TZ");
  const std::string previous = old ? old : "";
  struct Case {
    const char* zone;
    const char* text;
  };
  const Case cases[] = {{"WIB-7", "2026-01-31 20:15:00 +07:00"},
                        {"UTC0", "2026-01-31 13:15:00 +00:00"},
                        {"NST+3:30", "2026-01-31 09:45:00 -03:30"}};
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(FormatLocalTimeWithOffset(1769865300), c.text) << c.zone;
  }
  if (old) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
