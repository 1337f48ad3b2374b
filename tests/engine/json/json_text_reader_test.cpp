/*
 * Holds the fast text reader to the behaviour of the document-based one.
 * ExpectSameAsDocumentReader feeds one text to both and compares first the verdict and then the
 * records. It is run over hand-written edge cases, over a sample save cut short at many points and
 * over randomly damaged copies of it. Two further tests check the round trip through the writer
 * and the fast reader's own nesting limit. A change to what either reader accepts has to be made
 * in both.
 */
#include "engine/json/json_text_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/json/json_record.h"
#include "game/core/save_records.h"

using namespace engine;
using namespace palmgrove::FarmSaveSystem;

namespace {

// Builds a farm with nested lists, a negative coordinate, escaped quotes and text beyond ASCII, so
// that damage to its text can strike many kinds of value. isGrowing alternates true, false, true
// over the three palms.
GameSaveData SampleFarm() {
  GameSaveData farm;
  farm.saveDate = "2026-01-02 03:04:05";
  farm.saveTimestamp = 1767322800;
  farm.playerMode = 3;
  for (int i = 0; i < 3; ++i) {
    PalmTreeSaveData palm;
    palm.treeId = "tree_Plot_" + std::to_string(i);
    palm.position = Vector3{1.5f * i, 0, -2.25f};
    palm.isGrowing = i % 2 == 0;
    palm.trunkProgress = 0.375f;
    palm.activeFruits = {FruitSaveData{0, true, 0.5f, 12, 420}, FruitSaveData{2, true, 1, 0, 0}};
    farm.palmTrees.push_back(palm);
    farm.plots.push_back(PlotSaveData{"Plot_" + std::to_string(i), true, palm.treeId});
  }
  farm.fallenFruits.push_back(FallenFruitSaveData{});
  farm.spawnedObjectsData.spawnedObjects.push_back({"rock_-5_0", "Batu \"besar\" ✅", true, Vector3{9, 0, 9}});
  return farm;
}

// Both readers give the same verdict and, when they accept, the same record.
template <class T>
void ExpectSameAsDocumentReader(const std::string& text) {
  T slow;
  T fast;
  // After a refusal the records are not compared, so the readers may differ in what they had
  // filled in before the error. A failed assertion leaves this helper only; the calling loop goes
  // on to its next text.
  const bool slowOk = json::FromJsonText(text, slow);
  const bool fastOk = json::FromJsonTextFast(text, fast);
  ASSERT_EQ(fastOk, slowOk) << text;
  if (slowOk) {
    ASSERT_EQ(json::ToJsonText(fast, false), json::ToJsonText(slow, false)) << text;
  }
}

TEST(JsonTextReaderTest, ReadsWhatTheWriterWritesMemberByMember) {
  const GameSaveData farm = SampleFarm();
  GameSaveData back;
  ASSERT_TRUE(json::FromJsonTextFast(json::ToJsonText(farm, true), back));
  EXPECT_EQ(back, farm);
  // back still holds the farm from the first read, so this read must replace its lists: appending
  // would leave six palms instead of three.
  ASSERT_TRUE(json::FromJsonTextFast(json::ToJsonText(farm, false), back));
  EXPECT_EQ(back, farm);
}

TEST(JsonTextReaderTest, AgreesWithTheDocumentReaderOnHandWrittenTexts) {
  // The list does not say which texts are valid, only that both readers must agree. It covers byte
  // order marks, comments, numbers beyond their type's range or against the grammar, escapes and
  // lone surrogates, broken UTF-8, repeated keys, stray commas and text after the object.
  const char* texts[] = {
      "{}",
      " \xEF\xBB\xBF{}",
      "\xEF\xBB\xBF{\"playerMode\": 2}",
      "{\"playerMode\": 2} // trailing comment",
      "/* lead */ {\"playerMode\": /* in */ 4}",
      "{\"playerMode\": 2} /* open",
      "{\"playerMode\": 2} / ",
      "{\"playerMode\": \"2\", \"saveDate\": 7, \"palmTrees\": {}, \"plots\": [1, null, {}]}",
      "{\"playerMode\": 2.9, \"saveTimestamp\": 1e300}",
      "{\"playerMode\": -1e300, \"saveTimestamp\": 18446744073709551615}",
      "{\"playerMode\": 99999999999, \"saveTimestamp\": -9223372036854775808}",
      "{\"totalPlayTime\": 1e400}",
      "{\"totalPlayTime\": 1e-400}",
      "{\"totalPlayTime\": -0, \"playerGold\": -0.0}",
      "{\"playerMode\": 01}",
      "{\"playerMode\": 1.}",
      "{\"playerMode\": .5}",
      "{\"playerMode\": +1}",
      "{\"playerMode\": 1e}",
      "{\"playerMode\": -}",
      "{\"saveDate\": \"tab\\there \\u00e9 \\ud83c\\udf34 \\/\"}",
      "{\"saveDate\": \"lone \\udc00\"}",
      "{\"saveDate\": \"lone \\ud800 high\"}",
      "{\"saveDate\": \"bad \\x escape\"}",
      "{\"saveDate\": \"raw\ttab\"}",
      "{\"saveDate\": \"broken \xC3 utf8\"}",
      "{\"saveDate\": \"overlong \xC0\xAF\"}",
      "{\"saveDate\": \"ok ✅ ⚠️ 🌴\"}",
      "{\"saveDate\": \"a\", \"saveDate\": \"b\"}",
      "{\"playerMode\": 1,}",
      "{\"playerMode\": 1 \"saveDate\": \"x\"}",
      "{\"playerMode\" 1}",
      "{playerMode: 1}",
      "{\"palmTrees\": [{\"treeId\": \"t\", \"activeFruits\": [{\"fruitIndex\": 3}]},]}",
      "{\"palmTrees\": [{\"treeId\": \"t\"}], \"unknown\": {\"deep\": [[[[true, false, null]]]]}}",
      "{\"spawnedObjectsData\": null}",
      "{\"spawnedObjectsData\": {\"hasSpawned\": 1}}",
      "{\"spawnedObjectsData\": {\"hasSpawned\": true}} {}",
      "[]",
      "\"text\"",
      "",
      "   ",
      "{\"a\": tru}",
      "{\"a\": nul}",
  };
  for (const char* text : texts) ExpectSameAsDocumentReader<GameSaveData>(text);
}

TEST(JsonTextReaderTest, AgreesWithTheDocumentReaderOnDamagedSaveFiles) {
  const std::string pretty = json::ToJsonText(SampleFarm(), true);
  // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
  std::mt19937 random(11);
  // Cut off anywhere, as a crash in the middle of a plain write would leave it.
  for (std::size_t n = 0; n <= pretty.size(); n += 3) ExpectSameAsDocumentReader<GameSaveData>(pretty.substr(0, n));
  // Single characters changed into ones that matter to JSON.
  const std::string significant = "{}[]:,\"\\ 0-1e.tfn/\x01\xC3";
  for (int i = 0; i < 3000; ++i) {
    std::string damaged = pretty;
    // One to three characters change; a position may be drawn twice, and the new character may
    // equal the old one, so some texts stay valid.
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int c = 0; c < changes; ++c) {
      damaged[random() % damaged.size()] = significant[random() % significant.size()];
    }
    ExpectSameAsDocumentReader<GameSaveData>(damaged);
    // The same text goes through a second record type, since agreement must hold whichever members
    // a record names.
    ExpectSameAsDocumentReader<SpawnedObjectsFileSaveData>(damaged);
  }
}

TEST(JsonTextReaderTest, RefusesNestingDeeperThanItsLimit) {
  // Ten levels beyond the limit leave no doubt about whether the outer object counts as a level.
  // The brackets balance, so depth is the reason to refuse.
  const int deep = json::detail::RecordTextReader::kMaxDepth + 10;
  const std::string text = "{\"x\": " + std::string(deep, '[') + std::string(deep, ']') + "}";
  GameSaveData data;
  data.playerMode = 4;
  EXPECT_FALSE(json::FromJsonTextFast(text, data));
  // The text never names playerMode; the 4 shows that a refused read does not reset the record.
  EXPECT_EQ(data.playerMode, 4);
  const std::string shallow = "{\"x\": [[[[]]]], \"playerMode\": 1}";
  EXPECT_TRUE(json::FromJsonTextFast(shallow, data));
  EXPECT_EQ(data.playerMode, 1);
}

}  // namespace
