// Raising a typed event, as the frame loop's hot paths do (the money change, the fruit count,
// the walking report): the handlers are called where they stand, nothing is copied or allocated.

#include <benchmark/benchmark.h>

#include "engine/events/event.h"

using namespace engine;

namespace {

void BM_EventRaise(benchmark::State& state) {
  Event<int> changed;
  int sum = 0;
  for (int i = 0; i < state.range(0); ++i) changed.Add([&sum, i](int v) { sum += v + i; });
  int value = 0;
  for (auto _ : state) changed.Invoke(++value);
  benchmark::DoNotOptimize(sum);
}

BENCHMARK(BM_EventRaise)->Arg(1)->Arg(8)->Arg(64);

}  // namespace
