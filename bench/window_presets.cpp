// The window's frame time on the built-in farm at the lowest and the highest quality preset,
// chosen in the settings panel as a player would and applied with its button. The frame cap is
// lifted ("Unlimited") in both, so the time is the work of a frame, not the wait for the cap.
// It needs a display: run it under Xvfb,
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_window_presets
// Each run plays 5 s of the farm and times the frames after the first 1.5 s.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/window/window_app.h"
#include "game/content/game_setup.h"

namespace {

using namespace engine;

constexpr double kSettle = 1.5;  // s of real time before the frames are timed
constexpr double kRun = 5;

struct FrameTimes {
  double total = 0;
  long long frames = 0;
};
FrameTimes measured;

class FrameTimer : public Behaviour {
 public:
  void Update() override {
    if (Time::realtimeSinceStartup() < kSettle) return;
    measured.total += Time::unscaledDeltaTime();
    ++measured.frames;
  }
};

void BM_WindowFrameAtPreset(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const int preset = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const auto dir = std::filesystem::temp_directory_path() / ("palmgrove-bench-window-" + std::to_string(preset));
    std::filesystem::remove_all(dir);
    measured = {};
    {
      Runtime runtime(RuntimeOptions{dir, false});
      palmgrove::StartGame(runtime);
      CreateGameObject("FrameTimer")->AddComponent<FrameTimer>();
      std::vector<TimedInputEvent> script;
      std::string error;
      const std::string text =
          "0.2 click PengaturanButton\n0.3 select PresetDropdown " + std::to_string(preset) +
          "\n0.4 select FpsDropdown 4\n0.5 click TerapkanButton\n0.6 click TutupPengaturanButton\n";
      if (!ParseInputScript(text, script, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      runtime.System<InputSystem>().AddScript(script);
      WindowOptions options;
      options.seconds = kRun;
      if (!RunWindow(runtime, options, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
      }
    }
    std::filesystem::remove_all(dir);
    if (measured.frames == 0) {
      state.SkipWithError("no frame was timed");
      return;
    }
    state.SetIterationTime(measured.total / static_cast<double>(measured.frames));
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(measured.frames) / measured.total);
}
// 0 "Paling Kentang", 4 "Ultra".
BENCHMARK(BM_WindowFrameAtPreset)->Arg(0)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
