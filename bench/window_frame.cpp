// The window's whole frame on the built-in farm under a display (run it under Xvfb, where Mesa's
// llvmpipe draws): 1280x720, the obstacle field, 500 grown palms planted in rows over the farm,
// the player turning slowly where the road to the factory runs between them, the farm's own light
// (the sun's soft shadows, the haze) at full render scale and full textures. Reports the median
// and the 99th percentile of the frame times, from the wall clock between frames; the second run
// without palms shows what the rest of the farm costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/render/quality_settings.h"
#include "engine/window/window_app.h"
#include "game/content/farm_land.h"
#include "game/content/game_setup.h"
#include "game/content/palm_templates.h"
#include "game/plantation/palm_tree_growth.h"

namespace {

using namespace engine;

constexpr int kPalms = 500;
constexpr int kWarmUpFrames = 10;
constexpr double kWarmUpSeconds = 1.5;
constexpr double kTimedSeconds = 8;

// Keeps each frame's wall time and turns the player a little every frame.
class FrameClock : public Behaviour {
 public:
  std::vector<double>* frames = nullptr;
  void Update() override {
    Runtime::Current().System<InputSystem>().QueueMouseMotion(3, 0);
    // The first frames pay for shader compiles, uploads and the font atlas.
    if (++seen_ > kWarmUpFrames) frames->push_back(Time::unscaledDeltaTime());
  }

 private:
  int seen_ = 0;
};

void PlantRows(Runtime& runtime, int count) {
  std::vector<palmgrove::PalmTreeGrowth*> palms;
  {
    BuildScope build;
    int n = 0;
    for (float z = 28; z < 136 && n < count; z += 4.5f) {
      for (float x = -46; x < 78 && n < count; x += 5.2f, ++n) {
        if (x > -14 && x < 4) continue;  // the road
        GameObject* palm = Instantiate(palmgrove::PalmTreeTemplate(), {x, palmgrove::farm_land::HeightAt(x, z), z});
        palm->name = "SawitBench_" + std::to_string(n);
        palms.push_back(palm->GetComponent<palmgrove::PalmTreeGrowth>());
      }
    }
  }
  runtime.Step(1.0 / 60.0);
  for (palmgrove::PalmTreeGrowth* g : palms) {
    g->ResumeTreeGrowth(g->trunkGrowthDuration * 60.0f, g->leafGrowthDuration * 60.0f, {});
  }
  runtime.Step(1.0 / 60.0);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  return v[i];
}

void BM_WindowFrameOnTheFarmWithPalms(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -s \"-screen 0 1280x720x24\"");
    return;
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto dir = std::filesystem::temp_directory_path() / "palmgrove-bench-window-frame";
  std::filesystem::remove_all(dir);
  std::vector<double> frames;
  for (auto _ : state) {
    Runtime runtime(RuntimeOptions{dir, false});
    palmgrove::StartGame(runtime);
    PlantRows(runtime, static_cast<int>(state.range(0)));
    // PALMGROVE_BENCH_SHADOWS=0 and PALMGROVE_BENCH_RENDER_SCALE=0.5 show what the settings save.
    if (const char* e = std::getenv("PALMGROVE_BENCH_SHADOWS"); e && std::string(e) == "0") {
      QualitySettings::Current().shadows = ShadowQuality::Disable;
    }
    if (const char* e = std::getenv("PALMGROVE_BENCH_RENDER_SCALE")) QualitySettings::Current().renderScale = std::stof(e);
    QualitySettings::Current().vSyncCount = 0;
    QualitySettings::Current().targetFrameRate = -1;  // as fast as it draws
    {
      BuildScope build;
      CreateGameObject("FrameClock")->AddComponent<FrameClock>([&](FrameClock& c) { c.frames = &frames; });
    }
    WindowOptions options;
    options.seconds = runtime.time().time + kWarmUpSeconds + kTimedSeconds;
    // PALMGROVE_BENCH_SCREENSHOT=FILE.png keeps a picture of the view timed.
    if (const char* shot = std::getenv("PALMGROVE_BENCH_SCREENSHOT")) {
      options.screenshots.push_back({runtime.time().time + kWarmUpSeconds, shot});
    }
    std::string error;
    if (!RunWindow(runtime, options, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["median_ms"] = Percentile(frames, 0.5) * 1000;
  state.counters["p99_ms"] = Percentile(frames, 0.99) * 1000;
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_WindowFrameOnTheFarmWithPalms)->Arg(kPalms)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
