/*
 * Checks how records become JSON text and come back. A record lists its members once in a Visit
 * template, and the same list serves ToJsonText, which writes them in that order, and
 * FromJsonText, which looks them up by name. The records below are chosen so that order, defaults
 * and nesting show in the results.
 */
#include "engine/json/json_record.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Inner {
  float x = 0;
  std::string label;
  template <class V>
  void Visit(V& v) {
    v("x", x);
    v("label", label);
  }
};

// zeta stands before alpha so that sorted keys would be noticed, and several defaults are not zero
// so that a member left alone differs from one reset.
struct Outer {
  std::string zeta = "first";
  int alpha = 3;
  std::int64_t big = 0;
  bool on = true;
  std::vector<Inner> items;
  Inner single;
  template <class V>
  void Visit(V& v) {
    v("zeta", zeta);
    v("alpha", alpha);
    v("big", big);
    v("on", on);
    v("items", items);
    v("single", single);
  }
};

// Optional members tell a value the text holds from one it lacks: set only from a value of
// their kind, written only when set.
struct Answer {
  std::optional<std::int32_t> money;
  std::optional<Inner> data;
  template <class V>
  void Visit(V& v) {
    v("money", money);
    v("data", data);
  }
};

TEST(JsonRecordTest, AnOptionalMemberIsSetOnlyByAValueOfItsKind) {
  // An empty object still sets data, and 12.9 is cut to 12. A quoted number, an array or a null
  // counts as the wrong kind and leaves the member unset without failing the read.
  const struct {
    const char* text;
    std::optional<std::int32_t> money;
    bool hasData;
  } cases[] = {
      {R"({})", std::nullopt, false},
      {R"({"money":0,"data":{}})", 0, true},
      {R"({"money":-5,"data":{"x":1.5}})", -5, true},
      {R"({"money":null,"data":null})", std::nullopt, false},
      {R"({"money":"300000","data":[1]})", std::nullopt, false},
      {R"({"money":12.9,"data":"text"})", 12, false},
  };
  for (const auto& c : cases) {
    Answer a;
    ASSERT_TRUE(json::FromJsonText(c.text, a)) << c.text;
    EXPECT_EQ(a.money, c.money) << c.text;
    EXPECT_EQ(a.data.has_value(), c.hasData) << c.text;
  }
  Answer written;
  EXPECT_EQ(json::ToJsonText(written, false), "{}");
  written.money = 7;
  written.data = Inner{0.5f, "b"};
  EXPECT_EQ(json::ToJsonText(written, false), R"({"money":7,"data":{"x":0.5,"label":"b"}})");
}

TEST(JsonRecordTest, KeysFollowDeclarationOrderAndFloatsAreShortest) {
  Outer o;
  // Widened to double, 0.1f would print as 0.10000000149011612; the writer must give the shortest
  // text that still names the same float.
  o.items.push_back(Inner{0.1f, "a"});
  o.single.x = 2.7f;
  o.big = 1767225600;
  EXPECT_EQ(
      json::ToJsonText(o, false),
      R"({"zeta":"first","alpha":3,"big":1767225600,"on":true,"items":[{"x":0.1,"label":"a"}],"single":{"x":2.7,"label":""}})");
}

TEST(JsonRecordTest, PrettyPrintingReadsBackMemberByMember) {
  Outer o;
  o.alpha = -4;
  o.items = {Inner{1.25f, "x"}, Inner{-3.0e-5f, "y"}};
  const std::string text = json::ToJsonText(o, true);
  EXPECT_NE(text.find("\n    \"alpha\": -4"), std::string::npos);
  Outer back;
  ASSERT_TRUE(json::FromJsonText(text, back));
  EXPECT_EQ(back.alpha, -4);
  ASSERT_EQ(back.items.size(), 2u);
  // Compared exactly, not approximately: the text must bring back the same float.
  EXPECT_EQ(back.items[1].x, -3.0e-5f);
  EXPECT_EQ(back.items[0].label, "x");
}

TEST(JsonRecordTest, ReadingIsLenient) {
  Outer o;
  // A value of the wrong kind leaves alpha at its default 3, a missing zeta keeps "first", and
  // unknown keys are skipped.
  ASSERT_TRUE(json::FromJsonText(R"({"alpha":"not a number","on":false,"unknown":[1,2],"single":{"x":5}})", o));
  EXPECT_EQ(o.alpha, 3);
  EXPECT_FALSE(o.on);
  EXPECT_EQ(o.zeta, "first");
  EXPECT_FLOAT_EQ(o.single.x, 5);
  // Leniency ends at the text itself: broken syntax or a top level that is not an object makes the
  // read fail.
  EXPECT_FALSE(json::FromJsonText("{ broken", o));
  EXPECT_FALSE(json::FromJsonText("[1,2]", o));
}

}  // namespace

namespace {

// A stored record padded with tens of thousands of unknown keys still reads its own, and
// quickly: the text is parsed for lookups, not in the order of its keys.
TEST(JsonRecordTest, ARecordAmongEightyThousandUnknownKeysIsRead) {
  std::string text = "{";
  for (int i = 0; i < 80000; ++i) text += "\"pad" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // The record's own keys come last, after all the padding, and complete the list left open by the
  // final comma.
  text += R"("alpha": 9, "zeta": "last"})";
  Outer o;
  ASSERT_TRUE(json::FromJsonText(text, o));
  EXPECT_EQ(o.alpha, 9);
  EXPECT_EQ(o.zeta, "last");
}

}  // namespace
