// Saving and loading a large farm: 200 palms in every phase of their life, 100 loose bunches and
// an obstacle field of 5,000 rocks and wild trees, through the save manager and the spawner as the
// game runs them, on the data folder's real disk (temporary files synced, the folder synced).
//
//   BM_SaveFarmAndField   one full save of both files as the exit makes it: collect, write the
//                         text, rotate the backups, write through the temporary file, read back,
//                         rename; and the vitals. Goal: under 30 ms.
//   BM_AutoSaveFrames     the frames of an auto-save in the game: the one that collects and hands
//                         the work to the background writer, and the one that takes its report,
//                         beside frames without a save (medians and worst of each). The field is
//                         hidden, as distance culling hides it, so that the frames show the save's
//                         cost. Goal: no frame over 8 ms from a save.
//   BM_LoadAndApply       the start-up load: both files read and validated, the palms and bunches
//                         applied, the field rebuilt (placed at once). Goal: under 100 ms.
//   BM_WriteText/BM_ReadText   the engine's record writer and reader against the bare library on
//                         the same records (nlohmann's ordered document dumped, its document
//                         parsed and read); "vs_bare" is the engine's time over the library's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/json/json_record.h"
#include "engine/json/json_text_reader.h"
#include "engine/json/json_text_writer.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "game/content/obstacle_templates.h"
#include "game/content/palm_templates.h"
#include "game/core/save_records.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_saveable.h"
#include "game/save/save_manager.h"

using namespace engine;
using namespace palmgrove;
using FarmSaveSystem::FruitSaveData;
using FarmSaveSystem::GameSaveData;
using FarmSaveSystem::PalmTreeSaveData;
using FarmSaveSystem::SpawnedObjectSaveData;
using FarmSaveSystem::SpawnedObjectsFileSaveData;
using FarmSaveSystem::SpawnedObjectsSaveData;

namespace {

constexpr int kPalms = 200;
constexpr int kBunches = 100;
constexpr int kObstacles = 5000;
constexpr double kFrame = 1.0 / 60.0;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

PalmTreeSaveData PalmInPhase(int i, const Vector3& at) {
  PalmTreeSaveData data;
  data.position = at;
  data.growthPresetIndex = 2;
  data.fruitCountPresetIndex = 2;
  data.sudahDisiram = true;
  const std::vector<FruitSaveData> fruits = {{1, true, 0.5f, 10, 480}, {4, true, 0.5f, 20, 520}, {7, true, 1, 0, 0}};
  switch (i % 4) {
    case 0:
      data.isInSeedlingPhase = true;
      data.seedlingElapsedSeconds = 5;
      break;
    case 1:
      data.isGrowing = true;
      data.trunkElapsedSeconds = data.leafElapsedSeconds = 100;
      break;
    case 2:
      data.growthComplete = data.isReadyToHarvest = true;
      data.trunkElapsedSeconds = data.leafElapsedSeconds = 420;
      data.activeFruits = fruits;
      break;
    default:
      data.growthComplete = data.hasBeenHarvested = data.isRegrowingFruit = true;
      data.fruitRegrowElapsedSeconds = 30;
      data.trunkElapsedSeconds = data.leafElapsedSeconds = 420;
      break;
  }
  return data;
}

SpawnedObjectsSaveData LargeField() {
  SpawnedObjectsSaveData field;
  field.hasSpawned = true;
  for (int i = 0; i < kObstacles; ++i) {
    const bool rock = i % 2 == 0;
    field.spawnedObjects.push_back({(rock ? "rock_-1234567_" : "tree_-1234567_") + std::to_string(i / 2),
                                    rock ? kRockTemplate : kWildTreeTemplate, rock,
                                    Vector3{-150.0f + 3.0f * static_cast<float>(i % 100), 0,
                                            20.0f + 3.0f * static_cast<float>(i / 100)}});
  }
  return field;
}

// The farm of the benchmark in its own runtime and data folder; the save manager has loaded.
class LargeFarm {
 public:
  LargeFarm() : dir_(std::filesystem::temp_directory_path() / "palmgrove-bench-save-load") {
    std::filesystem::remove_all(dir_);
    previous_ = Log::SetSink({});
    rt_ = std::make_unique<Runtime>(RuntimeOptions{dir_, true});
    RegisterPalmTemplates(*rt_);
    RegisterObstacleTemplates(*rt_);
    BuildScope build;
    GameObject* ground = CreateGameObject("Tanah");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {1000, 1, 1000}; });
    saves_ = CreateGameObject("SaveManager")->AddComponent<SaveManager>([](SaveManager& m) {
      m.showDebug = false;
      m.autoLoadDelay = 0;
      m.autoSaveInterval = 0;
      m.fallenFruitPrefab = FallenFruitTemplate();
    });
    spawner_ = CreateGameObject("RandomSpawnManager")->AddComponent<RandomSpawnManager>([](RandomSpawnManager& s) {
      s.showDebug = false;
      s.useAsyncSpawning = false;
      s.rockPrefabs = {RockTemplate()};
      s.treePrefabs = {WildTreeTemplate()};
    });
  }
  ~LargeFarm() {
    rt_.reset();
    Log::SetSink(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void Populate() {
    Random::InitState(7);
    const Template palm = PalmTreeTemplate();
    for (int i = 0; i < kPalms; ++i) {
      const Vector3 at{static_cast<float>(i % 20) * 4.0f, 0, -static_cast<float>(i / 20) * 4.0f - 10};
      GameObject* tree = nullptr;
      {
        BuildScope build;
        tree = Instantiate(palm, at);
        tree->GetComponent<PalmTreeGrowth>()->showDebug = false;
      }
      tree->GetComponent<PalmTreeSaveable>()->ImportSaveData(PalmInPhase(i, at));
    }
    const Template bunch = FallenFruitTemplate();
    for (int i = 0; i < kBunches; ++i) Instantiate(bunch, {100.0f + static_cast<float>(i % 10), 0.3f, static_cast<float>(i / 10)});
    // The field as a saved file: the save manager's start-up load rebuilds it, and the spawner's
    // own start-up (after a second) leaves it as it is.
    SpawnedObjectsFileSaveData file;
    file.spawnedObjectsData = LargeField();
    const SaveFileStore store = saves_->Files();
    store.SafeWriteToFile(store.SpawnedObjectsSaveFilePath(), json::ToPrettyJsonText(file));
    Frames(80);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt_->Step(kFrame);
  }
  Runtime& rt() { return *rt_; }
  SaveManager& saves() { return *saves_; }
  RandomSpawnManager& spawner() { return *spawner_; }

 private:
  std::filesystem::path dir_;
  Log::Sink previous_;
  std::unique_ptr<Runtime> rt_;
  SaveManager* saves_ = nullptr;
  RandomSpawnManager* spawner_ = nullptr;
};

void BM_SaveFarmAndField(benchmark::State& state) {
  LargeFarm farm;
  farm.Populate();
  for (auto _ : state) farm.saves().AutoSave();
  state.counters["palms"] = kPalms;
  state.counters["obstacles"] = static_cast<double>(farm.spawner().spawnedObjects.size());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void BM_AutoSaveFrames(benchmark::State& state) {
  LargeFarm farm;
  farm.Populate();
  // The field out of sight, as distance culling keeps all but the nearest obstacles: the frames
  // then cost what the farm and the save cost, not what 5,000 bodies in the physics world do.
  for (const SpawnedObjectInfo& info : farm.spawner().spawnedObjects) info.gameObject->SetActive(false);
  farm.Frames(2);
  std::vector<double> plain;
  std::vector<double> saving;
  std::vector<double> reporting;
  const auto frame = [&](std::vector<double>& into) {
    const auto t0 = std::chrono::steady_clock::now();
    farm.Frames(1);
    into.push_back(Ms(std::chrono::steady_clock::now() - t0));
  };
  for (auto _ : state) {
    farm.saves().autoSaveInterval = 0;
    frame(plain);
    farm.saves().autoSaveInterval = 1e-4f;  // due in the next frame
    frame(saving);                          // collects and hands the work to the writer
    farm.saves().autoSaveInterval = 0;
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer's own time, off the frames
    state.ResumeTiming();
    frame(reporting);  // takes the writer's report
  }
  state.counters["plain_median_ms"] = Median(plain);
  state.counters["plain_worst_ms"] = Worst(plain);
  state.counters["save_median_ms"] = Median(saving);
  state.counters["save_worst_ms"] = Worst(saving);
  state.counters["report_median_ms"] = Median(reporting);
  state.counters["report_worst_ms"] = Worst(reporting);
}

void BM_LoadAndApply(benchmark::State& state) {
  LargeFarm farm;
  farm.Populate();
  farm.saves().AutoSave();  // the files the load reads
  for (auto _ : state) {
    const auto loaded = farm.saves().LoadGame();
    state.PauseTiming();
    if (!loaded) state.SkipWithError("the farm did not load");
    farm.Frames(1);  // what the load replaced is removed at the end of the frame
    state.ResumeTiming();
  }
  state.counters["obstacles"] = static_cast<double>(farm.spawner().spawnedObjects.size());
}

SpawnedObjectsFileSaveData FieldFile() {
  SpawnedObjectsFileSaveData file;
  file.saveTimestamp = "2026-01-01 00:00:00";
  file.spawnedObjectsData = LargeField();
  return file;
}

template <class F>
double BestMs(F&& work) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    best = std::min(best, Ms(std::chrono::steady_clock::now() - t0));
  }
  return best;
}

void BM_WriteText(benchmark::State& state) {
  const SpawnedObjectsFileSaveData file = FieldFile();
  const double bare = BestMs([&] { benchmark::DoNotOptimize(json::ToJson(file).dump(4)); });
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(json::ToPrettyJsonText(file));
    total += Ms(std::chrono::steady_clock::now() - t0);
  }
  state.counters["bare_ms"] = bare;
  state.counters["vs_bare"] = total / static_cast<double>(state.iterations()) / bare;
}

void BM_ReadText(benchmark::State& state) {
  const std::string text = json::ToPrettyJsonText(FieldFile());
  const double bare = BestMs([&] {
    SpawnedObjectsFileSaveData back;
    json::FromJson(nlohmann::json::parse(text), back);
    benchmark::DoNotOptimize(back);
  });
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    SpawnedObjectsFileSaveData back;
    benchmark::DoNotOptimize(json::FromJsonTextFast(text, back));
    total += Ms(std::chrono::steady_clock::now() - t0);
  }
  state.counters["bare_ms"] = bare;
  state.counters["vs_bare"] = total / static_cast<double>(state.iterations()) / bare;
}

BENCHMARK(BM_SaveFarmAndField)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AutoSaveFrames)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_LoadAndApply)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);

}  // namespace
