#include "engine/text/utf16.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// "é" is one unit, the emoji (U+1F334, a palm) two.
const std::string kPalm = "\xF0\x9F\x8C\xB4";

TEST(Utf16Test, CountsCodeUnitsAsThePlatformsStringsDo) {
  EXPECT_EQ(Utf16::Length(""), 0u);
  EXPECT_EQ(Utf16::Length("Nenek"), 5u);
  EXPECT_EQ(Utf16::Length("caf\xC3\xA9"), 4u);
  EXPECT_EQ(Utf16::Length("a" + kPalm + "b"), 4u);
  EXPECT_EQ(Utf16::Length("\xFF\xFE"), 2u) << "each invalid byte counts once";
}

TEST(Utf16Test, PrefixNeverCutsACharacterInHalf) {
  const std::string text = "a" + kPalm + "b";
  EXPECT_EQ(Utf16::Prefix(text, 0), "");
  EXPECT_EQ(Utf16::Prefix(text, 1), "a");
  EXPECT_EQ(Utf16::Prefix(text, 2), "a") << "half of the pair is not shown";
  EXPECT_EQ(Utf16::Prefix(text, 3), "a" + kPalm);
  EXPECT_EQ(Utf16::Prefix(text, 99), text);
}

TEST(Utf16Test, OrdinalOrderIsThatOfUtf16CodeUnits) {
  EXPECT_LT(Utf16::CompareOrdinal("B", "a"), 0) << "upper case sorts before lower case";
  EXPECT_EQ(Utf16::CompareOrdinal("abc", "abc"), 0);
  EXPECT_LT(Utf16::CompareOrdinal("ab", "abc"), 0);
  EXPECT_GT(Utf16::CompareOrdinal("abd", "abc"), 0);
  // U+FF5E sorts after the pair of U+1F334 in UTF-16 (0xFF5E > 0xD83C), unlike in code points.
  EXPECT_GT(Utf16::CompareOrdinal("\xEF\xBD\x9E", kPalm), 0);
}

}  // namespace
