// Reading a stored record out of a JSON text padded with many unknown keys (a forged mission
// save, a settings file grown by hand): the engine's record reader against the bare library
// parsing the same text into its key-sorted object, and the key-ordered object the reader used
// before, whose inserts make the parse quadratic (80,000 keys took 13 s). The counter
// "vs_bare" is the reader's time over the bare parse's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/json/json_record.h"

namespace {

struct Progress {
  int alpha = 0;
  std::string zeta;
  template <class V>
  void Visit(V& v) {
    v("alpha", alpha);
    v("zeta", zeta);
  }
};

std::string Padded(int keys) {
  std::string text = "{";
  for (int i = 0; i < keys; ++i) text += "\"pad" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  return text + R"("alpha": 9, "zeta": "last"})";
}

double BareSeconds(const std::string& text) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(nlohmann::json::parse(text));
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void BM_RecordFromPaddedText(benchmark::State& state) {
  const std::string text = Padded(static_cast<int>(state.range(0)));
  const double bare = BareSeconds(text);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Progress p;
    benchmark::DoNotOptimize(engine::json::FromJsonText(text, p));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["vs_bare"] = total / static_cast<double>(state.iterations()) / bare;
}

void BM_BareParse(benchmark::State& state) {
  const std::string text = Padded(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

void BM_KeyOrderedParse(benchmark::State& state) {
  const std::string text = Padded(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
}

BENCHMARK(BM_RecordFromPaddedText)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyOrderedParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
