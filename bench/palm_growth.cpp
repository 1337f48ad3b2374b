// A plantation of 1,000 palms, each in one of the life-cycle phases (seedling, waiting for
// water, growing, fruiting, ripe, regrowing), stepped for 600 frames of 1/60 s. The time per
// iteration is the time of one frame; the goal is well under 0.25 ms on one core.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "game/content/palm_templates.h"
#include "game/core/save_records.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_saveable.h"

using namespace engine;
using palmgrove::PalmTreeGrowth;
using palmgrove::PalmTreeSaveable;
using palmgrove::FarmSaveSystem::FruitSaveData;
using palmgrove::FarmSaveSystem::PalmTreeSaveData;

namespace {

constexpr int kPalms = 1000;
constexpr int kFrames = 600;

// A record of the given phase; none of them changes phase within the measured ten seconds.
PalmTreeSaveData RecordInPhase(int phase, const Vector3& position) {
  PalmTreeSaveData data;
  data.position = position;
  data.growthPresetIndex = 2;
  data.fruitCountPresetIndex = 2;
  data.sudahDisiram = phase != 1;
  const float grown = 7 * 60.0f;
  const std::vector<FruitSaveData> fruits = {
      {1, true, 0, 10, 480}, {4, true, 0, 20, 520}, {7, true, 0, 30, 560}, {10, true, 0, 40, 590}};
  switch (phase) {
    case 0:  // seedling
      data.isInSeedlingPhase = true;
      data.seedlingElapsedSeconds = 5;
      data.sudahDisiram = false;
      break;
    case 1:  // waiting for water
      data.menungguDisiram = true;
      data.seedlingElapsedSeconds = 30;
      break;
    case 2:  // trunk and crown growing
      data.isGrowing = true;
      data.trunkElapsedSeconds = data.leafElapsedSeconds = 100;
      break;
    case 3:  // fruit set growing, invisible part
      data.growthComplete = true;
      data.trunkElapsedSeconds = data.leafElapsedSeconds = grown;
      data.activeFruits = fruits;
      break;
    case 4:  // ripe
      data.growthComplete = true;
      data.isReadyToHarvest = true;
      data.trunkElapsedSeconds = data.leafElapsedSeconds = grown;
      data.activeFruits = fruits;
      break;
    default:  // regrowing after a harvest
      data.growthComplete = true;
      data.hasBeenHarvested = true;
      data.isRegrowingFruit = true;
      data.fruitRegrowElapsedSeconds = 10;
      data.trunkElapsedSeconds = data.leafElapsedSeconds = grown;
      break;
  }
  return data;
}

void BM_PalmGrowth(benchmark::State& state) {
  const Log::Sink previous = Log::SetSink({});
  {
    const auto dir = std::filesystem::temp_directory_path() / "palmgrove-bench-palm-growth";
    Runtime rt(RuntimeOptions{dir, true});
    Random::InitState(7);
    const Template palmTemplate = palmgrove::PalmTreeTemplate();
    for (int i = 0; i < kPalms; ++i) {
      const Vector3 position{static_cast<float>(i % 40) * 4.0f, 0, static_cast<float>(i / 40) * 4.0f};
      GameObject* palm = nullptr;
      {
        BuildScope build;
        palm = Instantiate(palmTemplate, position);
        palm->GetComponent<PalmTreeGrowth>()->showDebug = false;
      }
      palm->GetComponent<PalmTreeSaveable>()->ImportSaveData(RecordInPhase(i % 6, position));
    }
    rt.Step(1.0 / 60.0);  // first frames: Start, then the load's validations
    rt.Step(1.0 / 60.0);

    for (auto _ : state) rt.Step(1.0 / 60.0);

    state.counters["palms"] = kPalms;
    state.counters["routines"] = rt.scheduler().RunningCount();
    // Seconds per palm per frame (printed with an SI prefix, "n" for nanoseconds).
    state.counters["per_palm"] =
        benchmark::Counter(static_cast<double>(kPalms) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  Log::SetSink(previous);
}

BENCHMARK(BM_PalmGrowth)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
