// Settings from settings.json: text values only, a capped file, and every value ignored named
// by its key.

#include "engine/settings/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_runtime.h"

namespace {

using namespace engine;

class SettingsTest : public testing_support::RuntimeTest {
 protected:
  // The temporary stream closes at the end of the statement, so the file is complete when this
  // returns. A test calls it before its first Settings::Get, which needs the text to be there.
  void Write(const std::string& text) { std::ofstream(dataDir() / "settings.json") << text; }
};

TEST_F(SettingsTest, ValuesThatAreNotTextAreIgnoredAndNamedByTheirKey) {
  Write(R"({"farm.palmGrowthMinutes": 0.1, "a.b": "teks", "flag": true})");
  EXPECT_EQ(Settings::Get("a.b"), "teks");
  EXPECT_FALSE(Settings::Get("farm.palmGrowthMinutes"));
  EXPECT_TRUE(log().Has(LogLevel::Warning,
                        "[Settings] settings.json: 'farm.palmGrowthMinutes' is not a text value (write it in quotes); "
                        "ignored"));
  EXPECT_TRUE(log().ContainsPart("'flag' is not a text value"));
}

TEST_F(SettingsTest, AFloodOfIgnoredValuesNamesTheFirstTenAndCountsTheRest) {
  std::string text = "{";
  // Gives n0 to n24 numbers instead of texts: ten of them are named in the log and the other 15
  // counted. The text value that follows the flood must still be read.
  for (int i = 0; i < 25; ++i) text += "\"n" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  text += "\"kept\": \"ya\"}";
  Write(text);
  EXPECT_EQ(Settings::Get("kept"), "ya");
  EXPECT_EQ(log().CountPart("is not a text value"), 10);
  EXPECT_TRUE(log().Contains("[Settings] settings.json: 15 more values that are not text were ignored"));
}

TEST_F(SettingsTest, AFileOverTheCapIsIgnoredWithAWarning) {
  // The object is valid JSON and spaces may follow it, so the size alone, 10 bytes over the cap,
  // makes the file ignored.
  Write(R"({"a": "b"})" + std::string(SettingsStore::kMaxFileBytes, ' '));
  EXPECT_FALSE(Settings::Get("a"));
  EXPECT_TRUE(log().ContainsPart("allowed; it is ignored and the built-in settings are used"));
}

// As many keys as the capped file holds (over 50,000) are read; kept in key order they took
// seconds, read by key they take a blink.
TEST_F(SettingsTest, TensOfThousandsOfKeysAreAllRead) {
  std::string text = "{";
  int n = 0;
  // Stopping 64 bytes short leaves room for the entry that crosses this mark, 18 bytes for
  // "k50000": "50000", and for the 13 bytes that close the object.
  for (; text.size() < SettingsStore::kMaxFileBytes - 64; ++n) {
    text += "\"k" + std::to_string(n) + "\": \"" + std::to_string(n) + "\",";
  }
  text += "\"last\": \"ya\"}";
  Write(text);
  EXPECT_EQ(Settings::Get("last"), "ya");
  EXPECT_EQ(Settings::Get("k0"), "0");
  EXPECT_EQ(Settings::Get("k" + std::to_string(n - 1)), std::to_string(n - 1));
  // Shows that the cap still admits enough keys for the test to mean something.
  EXPECT_GT(n, 50000);
}

TEST_F(SettingsTest, ANumberSettingOutOfRangeOrNotANumberIsWarnedAboutByItsKey) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {{"0.5", 0.5}, {"10", 10.0}, {"abc", std::nullopt}, {"11", std::nullopt},
                        {"-1", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"2 menit", std::nullopt}};
  for (const Case& c : cases) {
    rt().System<SettingsStore>().Set("demo.minutes", c.text);
    // Clearing the log ties the warning to this case, since it must appear exactly when no value
    // comes back. The upper end belongs to the range, so 10 passes and 11 does not, and "2 menit"
    // fails because of the text after its number.
    log().Clear();
    EXPECT_EQ(Settings::GetNumber("demo.minutes", 0, 10), c.value) << c.text;
    EXPECT_EQ(log().ContainsPart("Setting 'demo.minutes' must be a number from 0 to 10, not '" + std::string(c.text)),
              !c.value)
        << c.text;
  }
  EXPECT_FALSE(Settings::GetNumber("demo.absent", 0, 10));
}

}  // namespace
