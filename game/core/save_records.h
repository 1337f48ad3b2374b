#pragma once
// The plain records of the two save files: the farm file (root GameSaveData) and the obstacle
// file (root SpawnedObjectsFileSaveData). Members are listed in declaration order, which is
// also the key order in the files; each record's Visit walks them in that order for the JSON
// serialiser (engine/json/json_record.h), which writes pretty-printed text and reads leniently.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "game/engine_aliases.h"

namespace palmgrove::FarmSaveSystem {

// x, y and z of a position, an Euler rotation, a scale or a velocity.
struct SerializableVector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  SerializableVector3() = default;
  SerializableVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  SerializableVector3(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: converts both ways

  Vector3 ToVector3() const { return {x, y, z}; }
  operator Vector3() const { return ToVector3(); }  // NOLINT
  bool operator==(const SerializableVector3&) const = default;

  template <class V>
  void Visit(V& v) {
    v("x", x);
    v("y", y);
    v("z", z);
  }
};

// One fruit hanging on a palm.
struct FruitSaveData {
  int fruitIndex = 0;
  bool isActive = false;
  float growthProgress = 0;
  float elapsedSeconds = 0;
  float totalDuration = 0;

  bool operator==(const FruitSaveData&) const = default;

  template <class V>
  void Visit(V& v) {
    v("fruitIndex", fruitIndex);
    v("isActive", isActive);
    v("growthProgress", growthProgress);
    v("elapsedSeconds", elapsedSeconds);
    v("totalDuration", totalDuration);
  }
};

// One palm tree with its life-cycle state.
struct PalmTreeSaveData {
  std::string treeId;
  SerializableVector3 position;
  SerializableVector3 rotation;
  SerializableVector3 scale;
  bool isInSeedlingPhase = false;
  float seedlingElapsedSeconds = 0;
  bool isGrowing = false;
  bool growthComplete = false;
  bool isReadyToHarvest = false;
  bool hasBeenHarvested = false;
  bool sudahDisiram = false;
  bool menungguDisiram = false;
  bool isRegrowingFruit = false;
  float fruitRegrowElapsedSeconds = 0;
  float trunkProgress = 0;
  float leafProgress = 0;
  float trunkElapsedSeconds = 0;
  float leafElapsedSeconds = 0;
  std::vector<FruitSaveData> activeFruits;
  int growthPresetIndex = 0;
  int fruitCountPresetIndex = 0;

  bool operator==(const PalmTreeSaveData&) const = default;

  template <class V>
  void Visit(V& v) {
    v("treeId", treeId);
    v("position", position);
    v("rotation", rotation);
    v("scale", scale);
    v("isInSeedlingPhase", isInSeedlingPhase);
    v("seedlingElapsedSeconds", seedlingElapsedSeconds);
    v("isGrowing", isGrowing);
    v("growthComplete", growthComplete);
    v("isReadyToHarvest", isReadyToHarvest);
    v("hasBeenHarvested", hasBeenHarvested);
    v("sudahDisiram", sudahDisiram);
    v("menungguDisiram", menungguDisiram);
    v("isRegrowingFruit", isRegrowingFruit);
    v("fruitRegrowElapsedSeconds", fruitRegrowElapsedSeconds);
    v("trunkProgress", trunkProgress);
    v("leafProgress", leafProgress);
    v("trunkElapsedSeconds", trunkElapsedSeconds);
    v("leafElapsedSeconds", leafElapsedSeconds);
    v("activeFruits", activeFruits);
    v("growthPresetIndex", growthPresetIndex);
    v("fruitCountPresetIndex", fruitCountPresetIndex);
  }
};

// One plot that holds a tree.
struct PlotSaveData {
  std::string plotId;
  bool hasTree = false;
  std::string treeId;

  bool operator==(const PlotSaveData&) const = default;

  template <class V>
  void Visit(V& v) {
    v("plotId", plotId);
    v("hasTree", hasTree);
    v("treeId", treeId);
  }
};

// One loose fruit bunch lying (or rolling) in the world.
struct FallenFruitSaveData {
  SerializableVector3 position;
  SerializableVector3 rotation;
  SerializableVector3 scale;
  SerializableVector3 velocity;
  SerializableVector3 angularVelocity;  // radians per second
  bool isColliderEnabled = true;

  bool operator==(const FallenFruitSaveData&) const = default;

  template <class V>
  void Visit(V& v) {
    v("position", position);
    v("rotation", rotation);
    v("scale", scale);
    v("velocity", velocity);
    v("angularVelocity", angularVelocity);
    v("isColliderEnabled", isColliderEnabled);
  }
};

// One live obstacle (rock or wild tree).
struct SpawnedObjectSaveData {
  std::string uniqueId;
  std::string prefabName;
  bool isRock = false;
  SerializableVector3 position;

  bool operator==(const SpawnedObjectSaveData&) const = default;

  template <class V>
  void Visit(V& v) {
    v("uniqueId", uniqueId);
    v("prefabName", prefabName);
    v("isRock", isRock);
    v("position", position);
  }
};

// The live obstacle set.
struct SpawnedObjectsSaveData {
  bool hasSpawned = false;
  std::vector<SpawnedObjectSaveData> spawnedObjects;

  bool operator==(const SpawnedObjectsSaveData&) const = default;

  template <class V>
  void Visit(V& v) {
    v("hasSpawned", hasSpawned);
    v("spawnedObjects", spawnedObjects);
  }
};

// Root of the farm file. The obstacle block, the gold, the play time and the integrity text
// are written but never filled: obstacles have their own file, money and play time live in the
// encrypted store.
struct GameSaveData {
  std::string saveVersion = "1.0";
  std::string saveDate;            // local time, "yyyy-MM-dd HH:mm:ss"
  std::int64_t saveTimestamp = 0;  // UTC Unix seconds
  int playerMode = 0;
  std::vector<PalmTreeSaveData> palmTrees;
  std::vector<PlotSaveData> plots;
  std::vector<FallenFruitSaveData> fallenFruits;
  SpawnedObjectsSaveData spawnedObjectsData;
  int playerGold = 0;
  float totalPlayTime = 0;
  std::string integrityHash;

  bool operator==(const GameSaveData&) const = default;

  template <class V>
  void Visit(V& v) {
    v("saveVersion", saveVersion);
    v("saveDate", saveDate);
    v("saveTimestamp", saveTimestamp);
    v("playerMode", playerMode);
    v("palmTrees", palmTrees);
    v("plots", plots);
    v("fallenFruits", fallenFruits);
    v("spawnedObjectsData", spawnedObjectsData);
    v("playerGold", playerGold);
    v("totalPlayTime", totalPlayTime);
    v("integrityHash", integrityHash);
  }
};

// Root of the obstacle file.
struct SpawnedObjectsFileSaveData {
  std::string saveTimestamp;  // local time, "yyyy-MM-dd HH:mm:ss" (text here, unlike the farm file)
  SpawnedObjectsSaveData spawnedObjectsData;
  std::string integrityHash;

  bool operator==(const SpawnedObjectsFileSaveData&) const = default;

  template <class V>
  void Visit(V& v) {
    v("saveTimestamp", saveTimestamp);
    v("spawnedObjectsData", spawnedObjectsData);
    v("integrityHash", integrityHash);
  }
};

}  // namespace palmgrove::FarmSaveSystem
