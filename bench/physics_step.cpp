// One fixed step of the physics world: 2,000 boxes resting on the ground (asleep, as a settled
// farm's loose bunches and props are) and 200 bodies kept moving over it, with the contact
// callbacks of the step. Each iteration is one frame of exactly one fixed step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// Drives its body round a circle, as game code steering a vehicle or an animal would.
class Circler : public Behaviour {
 public:
  float phase = 0;
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody>();
    const float t = Time::time() + phase;
    const Vector3 v = rb->velocity();
    rb->SetVelocity({3.0f * std::cos(t), v.y, 3.0f * std::sin(t)});
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "palmgrove-bench-physics-step";
  Runtime rt(RuntimeOptions{dir, true});
  CreateGameObject("Ground")->AddComponent<GroundCollider>();
  const int resting = static_cast<int>(state.range(0));
  const int moving = static_cast<int>(state.range(1));
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(resting))));
  for (int i = 0; i < resting; ++i) {
    GameObject* box = CreateGameObject("Resting");
    box->transform().SetPosition({static_cast<float>(i % side) * 2.0f, 0.5f, static_cast<float>(i / side) * 2.0f});
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
  }
  const float offset = static_cast<float>(side) * 2.0f + 10.0f;
  for (int i = 0; i < moving; ++i) {
    GameObject* ball = CreateGameObject("Moving");
    ball->transform().SetPosition(
        {offset + static_cast<float>(i % 20) * 3.0f, 0.5f, static_cast<float>(i / 20) * 3.0f});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<Circler>([i](Circler& c) { c.phase = static_cast<float>(i) * 0.37f; });
  }
  rt.RunFor(5.0, 0.02);  // the resting ones settle and fall asleep
  int asleep = 0;
  for (Rigidbody* rb : FindObjectsOfType<Rigidbody>()) asleep += rb->IsSleeping() ? 1 : 0;
  for (auto _ : state) rt.Step(0.02);
  state.counters["asleep"] = asleep;
}

BENCHMARK(BM_PhysicsStep)->Args({2000, 200})->Args({2000, 0})->Args({0, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
