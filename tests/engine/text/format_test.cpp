/*
 * Checks number, date and placeholder formatting, and the parsers that read stored texts back.
 * Format uses Indonesian separators, a dot between thousands and a comma before decimals. Stored
 * numbers are written with the invariant culture instead, whose decimal dot is the one the parsers
 * accept.
 */
#include "engine/text/format.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Case {
  const char* pattern;
  FormatArg value;
  const char* expected;
};

TEST(FormatTest, IndonesianNumbers) {
  // 0.25f is exact in binary and so a true midpoint, giving 0,3, while -0.04f rounds to zero and
  // loses its sign. The pattern 00 sets a least width, so 123 is not cut, and a negative alignment
  // pads on the right.
  const Case cases[] = {
      {"Rp {0:N0}", 25000, "Rp 25.000"},
      {"Rp {0:N0}", 0, "Rp 0"},
      {"Rp {0:N0}", -1234567, "Rp -1.234.567"},
      {"Rp {0:N0}", 2147483647, "Rp 2.147.483.647"},
      {"{0:F1}", 7.0f, "7,0"},
      {"{0:F1}", 0.25f, "0,3"},  // midpoints round away from zero
      {"{0:F0}", 2.5f, "3"},
      {"{0:F2}", 1.005, "1,00"},  // 1.005 is a little below the midpoint as a double
      {"{0:F1}", -0.04f, "0,0"},
      {"{0:N2}", 1234.5, "1.234,50"},
      {"{0:P0}", 0.5f, "50%"},
      {"{0:P0}", 1, "100%"},
      {"{0:00}", 7, "07"},
      {"{0:00}", 123, "123"},
      {"{0}", 7.5f, "7,5"},
      {"{0}", 0.1f, "0,1"},
      {"{0}", 42, "42"},
      {"{0}", true, "True"},
      {"{0}", "teks", "teks"},
      {"{0,5}", 42, "   42"},
      {"{0,-5}|", 42, "42   |"},
      {"{{{0}}}", 1, "{1}"},
      {"{0:D3}", 5, "005"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.pattern, c.value), c.expected) << c.pattern;
}

TEST(FormatTest, InvariantFixedSixForStoredFloats) {
  EXPECT_EQ(ToText(1.5f, "F6", NumberCulture::Invariant()), "1.500000");
  EXPECT_EQ(ToText(0.0f, "F6", NumberCulture::Invariant()), "0.000000");
  EXPECT_EQ(ToText(0.1f, "F6", NumberCulture::Invariant()), "0.100000");
  EXPECT_EQ(ToText(-2.25f, "F6", NumberCulture::Invariant()), "-2.250000");
}

TEST(FormatTest, SeveralArgumentsAndDates) {
  EXPECT_EQ(Format("Buah: {0}\nTotal: Rp {1:N0}", 3, 75000), "Buah: 3\nTotal: Rp 75.000");
  LocalDateTime t{2026, 1, 2, 3, 4, 5};
  // Only the first colon ends the index; those inside the time belong to the date pattern.
  EXPECT_EQ(Format("{0:yyyy-MM-dd HH:mm:ss}", t), "2026-01-02 03:04:05");
  EXPECT_EQ(Format("{1} {0}", "a", "b"), "b a");
  EXPECT_EQ(Format("{3}", 1), "{3}");  // a missing argument keeps the placeholder
}

TEST(FormatTest, ParsingStoredTexts) {
  std::int32_t i = 0;
  EXPECT_TRUE(TryParseInt32(" -42 ", i));
  EXPECT_EQ(i, -42);
  EXPECT_TRUE(TryParseInt32("+7", i));
  EXPECT_EQ(i, 7);
  // 2147483648 is one above the largest 32-bit value, and spaces are accepted around a number but
  // not inside it.
  for (const char* bad : {"", "4.5", "12a", "2147483648", "--1", "1 2"}) EXPECT_FALSE(TryParseInt32(bad, i)) << bad;
  float f = 0;
  EXPECT_TRUE(TryParseFloat("0.100000", f));
  EXPECT_FLOAT_EQ(f, 0.1f);
  EXPECT_TRUE(TryParseFloat(" 1.5e2 ", f));
  EXPECT_FLOAT_EQ(f, 150.0f);
  for (const char* bad : {"", "1,5", "inf", "nan", "abc", "1.0x"}) EXPECT_FALSE(TryParseFloat(bad, f)) << bad;
  // A double keeps what a float would round away: 200 hours and a sixtieth of a second.
  double d = 0;
  // Near 720000 neighbouring floats are 0.0625 apart, so a float would drop the 0.016667.
  EXPECT_TRUE(TryParseDouble("720000.016667", d));
  EXPECT_DOUBLE_EQ(d, 720000.016667);
  // 1e999 is beyond the range of a double and must fail rather than become infinity.
  for (const char* bad : {"", "1,5", "inf", "nan", "1e999"}) EXPECT_FALSE(TryParseDouble(bad, d)) << bad;
}

}  // namespace
