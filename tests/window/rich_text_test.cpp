/*
 * Checks how ParseRichText cuts marked-up text into styled runs, run by run where style matters
 * and through the joined text where only the surviving characters do.
 */
#include "engine/window/rich_text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::string Joined(const std::vector<TextRun>& runs) {
  std::string out;
  for (const auto& r : runs) out += r.text;
  return out;
}

TEST(RichTextTest, SizeAndColourTagsSplitRunsAndOtherTagsAreDropped) {
  auto runs = ParseRichText("Rp <size=80%>25.000</size> <b>ok</b>", true, -1, 30);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "Rp ");
  EXPECT_EQ(runs[1].text, "25.000");
  EXPECT_FLOAT_EQ(runs[1].size, 0.8f);
  // The dropped bold tags start no new run, so the space before them and the word inside share
  // one.
  EXPECT_EQ(runs[2].text, " ok");
  EXPECT_FLOAT_EQ(runs[2].size, 1.0f);

  runs = ParseRichText("<size=15>kecil</size><color=#FF0000>merah</color>", true, -1, 30);
  ASSERT_EQ(runs.size(), 2u);
  // An absolute size is divided by the last argument: 15 / 30 = 0.5.
  EXPECT_FLOAT_EQ(runs[0].size, 0.5f);
  ASSERT_TRUE(runs[1].colour.has_value());
  EXPECT_FLOAT_EQ(runs[1].colour->r, 1.0f);
  EXPECT_FLOAT_EQ(runs[1].colour->g, 0.0f);

  // Unknown, malformed and stray tags: markup is dropped as the label's plain text drops it.
  EXPECT_EQ(Joined(ParseRichText("a<size=oops>b</size></size>c<wave>d", true, -1, 30)), "abcd");
  EXPECT_EQ(Joined(ParseRichText("5 < 6", true, -1, 30)), "5 < 6");
  EXPECT_EQ(Joined(ParseRichText("<b>tebal</b>", false, -1, 30)), "<b>tebal</b>");
}

TEST(RichTextTest, TheVisibleLimitCountsCharactersNotTagsOrBytes) {
  EXPECT_EQ(Joined(ParseRichText("<size=50%>Halo</size> dunia", true, 6, 30)), "Halo d");
  // The cup is one character but three UTF-8 bytes, so a limit of six bytes would split it.
  EXPECT_EQ(Joined(ParseRichText("Kopi ☕ enak", true, 6, 30)), "Kopi ☕");
  // Zero shows nothing, while the -1 used above sets no limit.
  EXPECT_EQ(Joined(ParseRichText("apa", true, 0, 30)), "");
  EXPECT_EQ(Joined(ParseRichText("apa", true, 10, 30)), "apa");
}

}  // namespace
