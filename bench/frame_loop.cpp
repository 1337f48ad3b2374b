// The frame loop's own cost: 10,000 components with an Update and 100,000 routines waiting on
// timers that do not wake during the measured frames.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

class Spinner : public Behaviour {
 public:
  float angle = 0;
  void Update() override { angle += 90.0f * Time::deltaTime(); }
};

Routine Sleeper(float seconds) {
  for (;;) co_await WaitForSeconds{seconds};
}

void BM_FrameLoop(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "palmgrove-bench-frame-loop";
  Runtime rt(RuntimeOptions{dir, true});
  const int components = static_cast<int>(state.range(0));
  const int routines = static_cast<int>(state.range(1));
  Behaviour* host = nullptr;
  for (int i = 0; i < components; ++i) {
    auto* s = CreateGameObject("spinner")->AddComponent<Spinner>();
    if (!host) host = s;
  }
  if (!host) host = CreateGameObject("host")->AddComponent<Spinner>();
  for (int i = 0; i < routines; ++i) host->StartCoroutine(Sleeper(3600.0f + static_cast<float>(i % 1000)));
  rt.Step(1.0 / 60.0);  // Start runs here
  for (auto _ : state) rt.Step(1.0 / 60.0);
  // Seconds per component update (printed with an SI prefix, "n" for nanoseconds).
  if (components > 0) {
    state.counters["per_update"] =
        benchmark::Counter(static_cast<double>(components) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
}

BENCHMARK(BM_FrameLoop)->Args({10000, 100000})->Args({10000, 0})->Args({0, 100000})->Unit(benchmark::kMicrosecond);

}  // namespace
