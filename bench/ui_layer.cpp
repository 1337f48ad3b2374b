// The UI layer's frame: the built-in farm's HUD with the shop open (about two hundred UI
// objects, a hundred of them labels) drawn into Dear ImGui's draw lists, without a display. It
// reports the time of one frame's UI and the heap allocations the drawing makes in it.

// Counting every allocation replaces the global operator new with one on malloc; GCC then takes
// the library's inlined deletes for mismatched pairs, which they are not.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/window/ui_layer.h"
#include "game/content/game_setup.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }

namespace {

using namespace engine;

void BM_UiLayerDrawsTheFarmWithTheShopOpen(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "palmgrove-bench-ui-layer";
  Runtime runtime(RuntimeOptions{dir, true});
  palmgrove::StartGame(runtime);
  runtime.Step(1.0 / 60.0);
  InputEvent click;
  click.type = InputEvent::Type::Click;
  click.name = "TokoButton";
  runtime.System<InputSystem>().Queue(click);
  runtime.Step(1.0 / 60.0);
  runtime.Step(1.0 / 60.0);

  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1280, 720);
  io.DeltaTime = 1.0f / 60.0f;
  UiLayer ui;
  ui.LoadFonts();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  const ViewProjection view;
  auto frame = [&] {
    ImGui::NewFrame();
    ui.Draw(1280, 720, view);
    ImGui::EndFrame();
  };
  for (int i = 0; i < 3; ++i) frame();  // views and text layouts are made on the first frames

  long long drawAllocations = 0;
  for (auto _ : state) {
    ImGui::NewFrame();
    const long long before = allocations.load(std::memory_order_relaxed);
    ui.Draw(1280, 720, view);
    drawAllocations += allocations.load(std::memory_order_relaxed) - before;
    ImGui::EndFrame();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(drawAllocations) / static_cast<double>(state.iterations()));
  ImGui::DestroyContext();
  runtime.Quit();
}

BENCHMARK(BM_UiLayerDrawsTheFarmWithTheShopOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
