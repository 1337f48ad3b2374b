// The real game killed with SIGKILL at random instants while it saves the farm and the obstacle
// field every fifth of a second, round after round on the same data folder: after every kill
// both main files are whole records (a save that was cut off left the previous one, never a
// broken or missing file), the backups are whole too, the next start loads the farm and the
// field instead of starting fresh, and the palm's growth never goes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/files/files.h"
#include "engine/json/json_text_writer.h"
#include "game/core/save_records.h"
#include "game/save/save_file_store.h"
#include "scenario/crash_chains.h"
#include "scenario/run_binary.h"
#include "support/test_runtime.h"

namespace {

using palmgrove::SaveFileStore;
using palmgrove::FarmSaveSystem::GameSaveData;
using palmgrove::FarmSaveSystem::SpawnedObjectsFileSaveData;
using testing_support::RunningPalmgrove;
using testing_support::TempDir;
namespace Files = engine::Files;

constexpr int kRounds = 200;
constexpr int kChains = 10;  // data folders played side by side
// The field each folder starts from: large enough that a save takes its time on the disk, so
// that the kills land inside writes.
constexpr int kFieldObstacles = 600;
constexpr const char* kSaveDone = "[SaveManager] Auto-save completed at ";
constexpr const char* kFresh = "[RandomSpawnManager] Starting new game spawn with seed: ";
constexpr const char* kLoadedField = "[SaveManager] ✅ Spawned objects loaded successfully!";
constexpr const char* kLoadedFarm = "[SaveManager] ✅ Game loaded successfully from: ";
constexpr const char* kSavedFarm = "[SaveManager] ✅ Game saved successfully to: ";
constexpr const char* kSavedField = "[SaveManager] ✅ Spawned objects saved successfully!";
constexpr const char* kCollected = "[SaveManager] Collected data from ";

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// What the folder holds after a kill, as the next start reads it.
struct Folder {
  bool farmMain = false;       // the main farm file is a whole record
  bool obstacleMain = false;   // the main obstacle file is a whole record
  bool brokenBackup = false;   // a backup exists that is not a whole record
  bool leftTemporary = false;  // a kill cut a write short
  float growth = -1;           // the demo palm's seconds of growth in the main farm file
  std::string seed;            // the seed in the field's ids
};

template <class Record>
bool Whole(const std::filesystem::path& path, Record& record, bool (*validate)(const std::string&, Record&)) {
  const auto text = Files::ReadAllText(path);
  return text && validate(*text, record);
}

Folder Inspect(const std::filesystem::path& dir) {
  const SaveFileStore store(dir, {}, false);
  Folder f;
  GameSaveData farm;
  SpawnedObjectsFileSaveData field;
  f.farmMain = Whole(store.SaveFilePath(), farm, &SaveFileStore::ValidateSaveData);
  f.obstacleMain = Whole(store.SpawnedObjectsSaveFilePath(), field, &SaveFileStore::ValidateSpawnedObjectsData);
  for (const auto& p : {store.SaveFileBackupPath(), store.SaveFileBackup2Path()}) {
    GameSaveData b;
    if (Files::Exists(p) && !Whole(p, b, &SaveFileStore::ValidateSaveData)) f.brokenBackup = true;
  }
  for (const auto& p : {store.SpawnedObjectsBackupPath(), store.SpawnedObjectsBackup2Path()}) {
    SpawnedObjectsFileSaveData b;
    if (Files::Exists(p) && !Whole(p, b, &SaveFileStore::ValidateSpawnedObjectsData)) f.brokenBackup = true;
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".tmp") f.leftTemporary = true;
  }
  // How far the demo palm has come: its phase, then the seconds within it.
  for (const auto& palm : farm.palmTrees) {
    if (palm.treeId.rfind("tree_", 0) != 0 || palm.treeId.find("Plot") != std::string::npos) continue;
    if (palm.growthComplete) {
      f.growth = 3000;
    } else if (palm.isGrowing) {
      f.growth = 2000 + palm.trunkElapsedSeconds;
    } else if (palm.menungguDisiram) {
      f.growth = 1000;
    } else {
      f.growth = palm.seedlingElapsedSeconds;
    }
  }
  if (!field.spawnedObjectsData.spawnedObjects.empty()) {
    const std::string& id = field.spawnedObjectsData.spawnedObjects.front().uniqueId;
    f.seed = id.substr(5, id.rfind('_') - 5);
  }
  return f;
}

// A field of `count` obstacles on a 1 m grid of the farm's land, saved as the game saves one.
void WriteLargeField(const std::filesystem::path& dir, int count) {
  SpawnedObjectsFileSaveData file;
  file.saveTimestamp = "2026-01-01 00:00:00";
  file.spawnedObjectsData.hasSpawned = true;
  for (int i = 0; i < count; ++i) {
    const bool rock = i % 2 == 0;
    file.spawnedObjectsData.spawnedObjects.push_back(
        {(rock ? "rock_5_" : "tree_5_") + std::to_string(i / 2), rock ? "Batu" : "PohonLiar", rock,
         engine::Vector3{17.0f + static_cast<float>(i % 48), 0, 6.0f + static_cast<float>(i / 48)}});
  }
  const SaveFileStore store(dir, {}, false);
  ASSERT_TRUE(store.SafeWriteToFile(store.SpawnedObjectsSaveFilePath(), engine::json::ToPrettyJsonText(file)));
}

struct Tally {
  int rounds = 0;
  int killed = 0;
  int cutWrites = 0;  // kills that left a temporary file: the kill landed inside a write
  std::vector<std::string> faults;
};

void PlayChain(int chain, int rounds, std::uint32_t seed, Tally& tally) {
  std::mt19937 random(seed);
  TempDir dir;
  std::ofstream(dir.path() / "settings.json") << R"({"save.autoSaveInterval": "0.2"})";
  WriteLargeField(dir.path(), kFieldObstacles);
  bool farmSaved = false;   // some save of the farm file completed
  bool fieldSaved = true;   // an obstacle file stands from the start
  Folder last = Inspect(dir.path());
  for (int round = 0; round < rounds; ++round) {
    RunningPalmgrove game({"--headless", "--seconds", "100000", "--data-dir", dir.path().string()});
    // Killed while the field loads, or at a random instant of a save of the whole field: from
    // the frame that collected it (the writer at work behind it) to as long as the save before
    // it took from collection to report.
    const int saves = std::uniform_int_distribution<int>(0, 4)(random);
    std::chrono::microseconds within{4000};
    if (saves == 0) {
      game.WaitForOutput("[SaveManager] ", 30);
    } else {
      game.WaitForOutput(kSavedField, 30, saves);
      const int collected = CountOf(game.output(), kCollected);
      game.WaitForOutput(kCollected, 30, collected + 1);
      const auto began = std::chrono::steady_clock::now();
      game.WaitForOutput(kSavedField, 30, saves + 1);
      within = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
      game.WaitForOutput(kCollected, 30, collected + 2);
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<long>(0, std::max<long>(within.count(), 1))(random)));
    game.Signal(SIGKILL);
    const auto run = game.Wait();
    const Folder now = Inspect(dir.path());
    std::ostringstream where;
    where << "chain " << chain << " round " << round << " (seed " << seed << ")";
    const auto printed = [&](const char* line) { return run.output.find(line) != std::string::npos; };
    farmSaved = farmSaved || printed(kSavedFarm);
    fieldSaved = fieldSaved || printed(kSavedField);
    if (farmSaved && !now.farmMain) tally.faults.push_back("the farm's main file is not whole: " + where.str());
    if (fieldSaved && !now.obstacleMain) tally.faults.push_back("the obstacle main file is not whole: " + where.str());
    if (now.brokenBackup) tally.faults.push_back("a backup is not whole: " + where.str());
    // What the start of this round found it had to load.
    if (last.obstacleMain && printed(kFresh)) {
      tally.faults.push_back("a fresh field was scattered over a saved one: " + where.str());
    }
    if (last.farmMain && printed("[SaveManager] No save file found")) {
      tally.faults.push_back("the farm was taken for a new game: " + where.str());
    }
    if (printed(kSavedFarm) && last.farmMain && !printed(kLoadedFarm)) {
      tally.faults.push_back("the farm was saved before it was loaded: " + where.str());
    }
    if (printed(kSavedField) && last.obstacleMain && !printed(kLoadedField)) {
      tally.faults.push_back("the field was saved before it was loaded: " + where.str());
    }
    if (last.growth >= 0 && now.growth + 1e-3f < last.growth) {
      tally.faults.push_back("the palm's growth went back from " + std::to_string(last.growth) + " to " +
                             std::to_string(now.growth) + ": " + where.str());
    }
    if (!last.seed.empty() && !now.seed.empty() && now.seed != last.seed) {
      tally.faults.push_back("the field changed its seed: " + where.str());
    }
    ++tally.rounds;
    if (run.killedBy == SIGKILL) ++tally.killed;
    if (now.leftTemporary) ++tally.cutWrites;
    last = now;
  }
}

TEST(SaveCrashTest, KilledAtRandomInstantsTheFarmAndTheFieldAlwaysLoad) {
  const std::uint32_t seed = std::random_device{}();
  const auto start = std::chrono::steady_clock::now();
  const std::vector<Tally> tallies =
      testing_support::PlayChains<Tally>(kChains, kRounds / kChains, seed, PlayChain);
  Tally all;
  for (const Tally& t : tallies) {
    all.rounds += t.rounds;
    all.killed += t.killed;
    all.cutWrites += t.cutWrites;
    all.faults.insert(all.faults.end(), t.faults.begin(), t.faults.end());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "[ crash    ] " << all.rounds << " rounds in " << seconds << " s, " << all.killed
            << " killed by SIGKILL, " << all.cutWrites << " of them in the middle of a write\n";
  EXPECT_EQ(all.rounds, kRounds);
  EXPECT_EQ(all.killed, kRounds);
  EXPECT_GT(all.cutWrites, 0) << "some kills must land inside a write";
  for (const std::string& fault : all.faults) ADD_FAILURE() << fault;
}

}  // namespace
