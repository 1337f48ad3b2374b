/*
 * Requires the direct pretty writer, ToPrettyJsonText, to give the same text, byte for byte, as
 * ToJsonText with pretty printing on. One test covers the kinds of value a record may hold, the
 * other floats of every size. The expected text comes from the other writer, so a change of format
 * must be made in both.
 */
#include "engine/json/json_text_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/json/json_record.h"

using namespace engine;

namespace {

struct Leaf {
  float f = 0;
  std::string s;
  template <class V>
  void Visit(V& v) {
    v("f", f);
    v("s", s);
  }
};

struct Empty {
  template <class V>
  void Visit(V&) {}
};

struct Tree {
  bool on = false;
  int i = 0;
  std::int64_t big = 0;
  double d = 0;
  std::vector<Leaf> leaves;
  // Stays empty throughout, so the text for an empty list inside a record is compared too.
  std::vector<int> none;
  std::vector<std::vector<float>> grid;
  Leaf one;
  Empty nothing;
  template <class V>
  void Visit(V& v) {
    v("on", on);
    v("i", i);
    v("big", big);
    v("d", d);
    v("leaves", leaves);
    v("none", none);
    v("grid", grid);
    v("one", one);
    v("nothing", nothing);
  }
};

TEST(JsonTextWriterTest, WritesTheDocumentWritersTextForEveryKindOfValue) {
  Tree t;
  t.on = true;
  t.i = -42;
  // The smallest value has no positive counterpart in 64 bits; a writer that negates before
  // printing digits would overflow on it.
  t.big = std::numeric_limits<std::int64_t>::min();
  t.d = 0.1;
  t.grid = {{}, {1.5f, -2}};
  t.one = Leaf{3, "tab\there \"quoted\" back\\slash \x01 nl\n"};
  const char* texts[] = {"", "plain", "Rp 25.000 ✅ ⚠️", "broken \xC3 utf8", "\x7F del", "/slash"};
  for (const char* s : texts) t.leaves.push_back(Leaf{0.5f, s});
  EXPECT_EQ(json::ToPrettyJsonText(t), json::ToJsonText(t, true));
  EXPECT_EQ(json::ToPrettyJsonText(Empty{}), "{}");
}

TEST(JsonTextWriterTest, FloatsMatchTheDocumentWriterAtEveryMagnitude) {
  // Chosen by hand: both zeros, neighbours around 1e16 and 1e-4, the extremes of the type, and NaN
  // and the infinities, for which JSON has no number.
  std::vector<float> values = {0.0f,        -0.0f,   1.0f,     -1.0f,   100.0f,  0.1f,    2.7f,
                               1e15f,       1e16f,   1.5e16f,  123456789.0f,     1.5e-5f, 0.0001f,
                               0.00012345f, 1e-4f,   9.99e-5f, 3.4e38f, 1e-45f,  -2.5f,   12.345678f,
                               std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()};
  std::mt19937 bits(7);
  for (int i = 0; i < 20000; ++i) {
    // Any 32 bits form a float, so random patterns reach all sorts of exponents as well as NaNs.
    const std::uint32_t pattern = bits();
    float f;
    std::memcpy(&f, &pattern, sizeof f);
    values.push_back(f);
  }
  // Random patterns seldom have a size between 1 and 500, so everyday coordinates get a batch of
  // their own.
  std::uniform_real_distribution<float> coordinates(-500.0f, 500.0f);
  for (int i = 0; i < 20000; ++i) values.push_back(coordinates(bits));
  Leaf leaf;
  for (const float f : values) {
    leaf.f = f;
    ASSERT_EQ(json::ToPrettyJsonText(leaf), json::ToJsonText(leaf, true)) << f;
  }
}

}  // namespace
