/*
 * Pins down the JSON form of the farm's save records: the exact text and member order of default
 * records, their default values, a full round trip, the digits floats are written with, and
 * reading of incomplete or mistyped text. One helper turns a record into a JSON object and lists
 * its keys, the other writes a record to text and reads it into a fresh one. The tests share no
 * state and touch no save file; each builds its records locally and compares them through the
 * records' own equality.
 */
#include "game/core/save_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/json_record.h"

using namespace engine;
using namespace palmgrove::FarmSaveSystem;

namespace {

// Keys come back in the order the JSON object iterates them, so comparing with an ordered list
// catches a moved member as well as a missing, extra or renamed one. Nested objects are not
// entered; each nested record needs a check of its own.
template <class T>
std::vector<std::string> KeysOf(const T& record) {
  std::vector<std::string> keys;
  const json::Json object = json::ToJson(record);
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The target starts with default values, so a member lost on the way shows up only if the input
// gave it some other value. A failed parse is reported but does not stop the test: gtest's ASSERT
// macros cannot be used in a function that returns a value.
template <class T>
T RoundTrip(const T& record) {
  T back;
  EXPECT_TRUE(json::FromJsonText(json::ToJsonText(record, true), back));
  return back;
}

// The flag true asks for text indented by four spaces, false for text on one line. Moving a
// member, changing a default or changing the indentation alters this text.
TEST(SaveRecordsTest, ANewFarmFileIsWrittenInDeclarationOrderWithItsDefaults) {
  EXPECT_EQ(json::ToJsonText(GameSaveData{}, true),
            "{\n"
            "    \"saveVersion\": \"1.0\",\n"
            "    \"saveDate\": \"\",\n"
            "    \"saveTimestamp\": 0,\n"
            "    \"playerMode\": 0,\n"
            "    \"palmTrees\": [],\n"
            "    \"plots\": [],\n"
            "    \"fallenFruits\": [],\n"
            "    \"spawnedObjectsData\": {\n"
            "        \"hasSpawned\": false,\n"
            "        \"spawnedObjects\": []\n"
            "    },\n"
            "    \"playerGold\": 0,\n"
            "    \"totalPlayTime\": 0.0,\n"
            "    \"integrityHash\": \"\"\n"
            "}");
  // Here saveTimestamp is text and empty by default, while the farm file above holds a number
  // under the same key, so one reader cannot serve both.
  EXPECT_EQ(json::ToJsonText(SpawnedObjectsFileSaveData{}, false),
            R"({"saveTimestamp":"","spawnedObjectsData":{"hasSpawned":false,"spawnedObjects":[]},"integrityHash":""})");
}

// A new member has to be added here at the place where it is declared. Default records are enough
// for this, since empty and zero members are written too.
TEST(SaveRecordsTest, EveryRecordListsItsMembersInDeclarationOrder) {
  EXPECT_EQ(KeysOf(PalmTreeSaveData{}), (std::vector<std::string>{"treeId",
                                                                  "position",
                                                                  "rotation",
                                                                  "scale",
                                                                  "isInSeedlingPhase",
                                                                  "seedlingElapsedSeconds",
                                                                  "isGrowing",
                                                                  "growthComplete",
                                                                  "isReadyToHarvest",
                                                                  "hasBeenHarvested",
                                                                  "sudahDisiram",
                                                                  "menungguDisiram",
                                                                  "isRegrowingFruit",
                                                                  "fruitRegrowElapsedSeconds",
                                                                  "trunkProgress",
                                                                  "leafProgress",
                                                                  "trunkElapsedSeconds",
                                                                  "leafElapsedSeconds",
                                                                  "activeFruits",
                                                                  "growthPresetIndex",
                                                                  "fruitCountPresetIndex"}));
  EXPECT_EQ(KeysOf(FruitSaveData{}),
            (std::vector<std::string>{"fruitIndex", "isActive", "growthProgress", "elapsedSeconds", "totalDuration"}));
  EXPECT_EQ(KeysOf(PlotSaveData{}), (std::vector<std::string>{"plotId", "hasTree", "treeId"}));
  EXPECT_EQ(KeysOf(FallenFruitSaveData{}), (std::vector<std::string>{"position", "rotation", "scale", "velocity",
                                                                     "angularVelocity", "isColliderEnabled"}));
  EXPECT_EQ(KeysOf(SpawnedObjectSaveData{}),
            (std::vector<std::string>{"uniqueId", "prefabName", "isRock", "position"}));
  EXPECT_EQ(KeysOf(SerializableVector3{}), (std::vector<std::string>{"x", "y", "z"}));
}

// These values are also what a reader gets for keys that are absent from a file. isColliderEnabled
// is the one flag checked here that starts as true, so zeroing a record is not the same as
// constructing it.
TEST(SaveRecordsTest, DefaultsOfTheSmallRecords) {
  EXPECT_TRUE(FallenFruitSaveData{}.isColliderEnabled);
  const PalmTreeSaveData tree;
  EXPECT_TRUE(tree.treeId.empty());
  EXPECT_EQ(tree.position, SerializableVector3(0, 0, 0));
  EXPECT_TRUE(tree.activeFruits.empty());
  EXPECT_EQ(tree.growthPresetIndex, 0);
  EXPECT_FALSE(FruitSaveData{}.isActive);
  EXPECT_FALSE(PlotSaveData{}.hasTree);
}

// Both assignments below compile only while the conversions stay implicit. 1.5, -2 and 3.25 are
// exact in binary, so plain equality is enough.
TEST(SaveRecordsTest, VectorsConvertBothWays) {
  const SerializableVector3 s = Vector3{1.5f, -2, 3.25f};
  EXPECT_EQ(s.x, 1.5f);
  EXPECT_EQ(s.y, -2.0f);
  const Vector3 v = s;
  EXPECT_EQ(v, (Vector3{1.5f, -2, 3.25f}));
  EXPECT_EQ(SerializableVector3(4, 5, 6).ToVector3(), (Vector3{4, 5, 6}));
}

// Nearly every member gets a value other than its default, because RoundTrip could not show the
// loss of one that was left alone. A new member should be given such a value here as well.
TEST(SaveRecordsTest, AFullFarmFileReadsBackMemberByMember) {
  GameSaveData game;
  game.saveVersion = "1.0";
  game.saveDate = "2025-03-14 09:26:53";
  game.saveTimestamp = 1741944413;
  game.playerMode = 3;
  PalmTreeSaveData tree;
  tree.treeId = "tree_P12";
  tree.position = Vector3{12.5f, 2.7f, -3.1f};
  tree.rotation = Vector3{0, 271.5f, 0};
  tree.scale = Vector3{1, 1.1f, 1};
  tree.isInSeedlingPhase = true;
  tree.seedlingElapsedSeconds = 12.3f;
  tree.isGrowing = true;
  tree.growthComplete = true;
  tree.isReadyToHarvest = true;
  tree.hasBeenHarvested = true;
  tree.sudahDisiram = true;
  tree.menungguDisiram = true;
  tree.isRegrowingFruit = true;
  tree.fruitRegrowElapsedSeconds = 240.25f;
  tree.trunkProgress = 0.1f;
  tree.leafProgress = 0.75f;
  tree.trunkElapsedSeconds = 42;
  tree.leafElapsedSeconds = 315;
  // The values are matched by position: index, active flag, growth progress, elapsed seconds,
  // total duration. Swapping two float members in the record would still compile and quietly
  // change their meaning here.
  tree.activeFruits = {FruitSaveData{3, true, 0.4f, 301.7f, 512.9f}, FruitSaveData{7, true, 1, 480, 480}};
  tree.growthPresetIndex = 4;
  tree.fruitCountPresetIndex = 1;
  // A filled tree next to a default one shows that elements keep their order and that an
  // all-default element survives too.
  game.palmTrees = {tree, PalmTreeSaveData{}};
  game.plots = {PlotSaveData{"P12", true, "tree_P12"}};
  game.fallenFruits = {FallenFruitSaveData{Vector3{1, 0.2f, 2}, Vector3{10, 20, 30}, Vector3{2, 2, 2},
                                           Vector3{0.5f, -3, 0}, Vector3{0, 1.25f, 0}, false}};
  game.spawnedObjectsData.hasSpawned = true;
  game.spawnedObjectsData.spawnedObjects = {SpawnedObjectSaveData{"rock_7", "Batu_Besar", true, Vector3{9, 0, 9}}};
  game.playerGold = 7;
  game.totalPlayTime = 1.5f;
  game.integrityHash = "x";
  EXPECT_EQ(RoundTrip(game), game);

  SpawnedObjectsFileSaveData obstacles;
  obstacles.saveTimestamp = "2025-03-14 09:26:53";
  obstacles.spawnedObjectsData = game.spawnedObjectsData;
  EXPECT_EQ(RoundTrip(obstacles), obstacles);
}

// 0.1f widened to double is 0.10000000149..., so the writer has to pick the fewest digits that
// still read back as the same float. The comma or line break in each search text makes longer
// digits fail; z is followed by a line break because it is the last member of its object.
TEST(SaveRecordsTest, FloatsAreWrittenInTheirShortestExactForm) {
  PalmTreeSaveData tree;
  tree.trunkProgress = 0.1f;
  tree.position = Vector3{0, 2.7f, -1.12f};
  const std::string text = json::ToJsonText(tree, true);
  EXPECT_NE(text.find("\"trunkProgress\": 0.1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"y\": 2.7,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"z\": -1.12\n"), std::string::npos) << text;
}

// One bad member costs that member alone: a number for saveVersion, a word for isGrowing and null
// for spawnedObjectsData each leave the default, while the members beside them are still read.
// This holds inside nested arrays too.
TEST(SaveRecordsTest, ReadingIgnoresUnknownKeysAndKeepsDefaultsForMissingOrMistypedOnes) {
  GameSaveData game;
  ASSERT_TRUE(json::FromJsonText(R"({
      "saveVersion": 2,
      "saveTimestamp": 1700000000,
      "palmTrees": [{"treeId": "tree_1", "isGrowing": "yes", "activeFruits": [{"fruitIndex": 2}], "extra": [1]}],
      "fallenFruits": [{"position": {"x": 1}}],
      "spawnedObjectsData": null,
      "future": {"a": 1}
    })",
                                 game));
  EXPECT_EQ(game.saveVersion, "1.0");
  EXPECT_EQ(game.saveTimestamp, 1700000000);
  ASSERT_EQ(game.palmTrees.size(), 1u);
  EXPECT_EQ(game.palmTrees[0].treeId, "tree_1");
  EXPECT_FALSE(game.palmTrees[0].isGrowing);
  ASSERT_EQ(game.palmTrees[0].activeFruits.size(), 1u);
  EXPECT_EQ(game.palmTrees[0].activeFruits[0].fruitIndex, 2);
  EXPECT_EQ(game.palmTrees[0].activeFruits[0].totalDuration, 0.0f);
  ASSERT_EQ(game.fallenFruits.size(), 1u);
  // Only x was given, so y and z stay 0. The flag checked next stays true for the same reason:
  // each array element starts from its defaults before its keys are read.
  EXPECT_EQ(game.fallenFruits[0].position, SerializableVector3(1, 0, 0));
  EXPECT_TRUE(game.fallenFruits[0].isColliderEnabled);
  EXPECT_FALSE(game.spawnedObjectsData.hasSpawned);
  EXPECT_TRUE(game.plots.empty());

  // The target still holds the tree from the first read, which tells leaving it alone apart from
  // resetting it to defaults.
  EXPECT_FALSE(json::FromJsonText("not json", game));
  EXPECT_EQ(game.palmTrees.size(), 1u);  // left as it was
}

}  // namespace
