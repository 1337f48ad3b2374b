/*
 * Runs the frame in a fixed order: clocks, system hooks, starts, fixed steps, updates, routines,
 * late updates, drawing, removals and last a requested scene load. Objects destroyed during a
 * frame thus still exist when it is drawn, and a new scene is built only after the old frame's
 * work is done. The Time and Application functions read the state of the current runtime, which
 * the constructor sets and the destructor hands back to the previous one.
 */
#include "engine/core/runtime.h"

#include <algorithm>

#include "engine/files/data_dir.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
Runtime* current = nullptr;
std::uint64_t nextSerial = 1;
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)),
      dataDir_(ResolveDataDir(options_.dataDir)),
      prefs_(std::make_unique<PlayerPrefsStore>(dataDir_ / "prefs.sqlite")),
      scene_(scheduler_),
      serial_(nextSerial++) {
  // Runtimes nest like a stack, so they must be destroyed in the reverse order of their creation.
  // The current one is set before any system is made, so that code run from here on can reach it.
  previous_ = current;
  current = this;
  // Every run draws the same random numbers from its start, whatever ran before in the process.
  Random::InitState(options_.randomSeed);
  // Input goes first in every frame, so that all later systems see this frame's presses.
  System<InputSystem>().SetClickHandler([](const std::string& name) { return ClickObjectByName(name); });
  System<InputSystem>().SetValueHandler([](const std::string& name, float v) { return SetWidgetValueByName(name, v); });
  System<UiSystem>();
}

Runtime::~Runtime() {
  // Without Quit() this is a crash as far as stored data goes: nothing more is flushed.
  ending_ = true;
  // Objects go before the systems, and both before current changes, so that OnDisable and
  // OnDestroy can still use this runtime and its systems.
  scene_.Clear(true);
  systems_.clear();
  current = previous_;
}

Runtime& Runtime::Current() { return *current; }
bool Runtime::HasCurrent() { return current != nullptr; }

void Runtime::FixedSteps() {
  // Fixed time catches up with game time in whole steps. With both at 0, a step of 0.02 and frames
  // of 1/60 s, the first frame runs none and each of the next five runs one: five steps by 0.1 s.
  const double step = time_.fixedDeltaTime;
  // A little slack so that 0.02 s steps line up with frames despite rounding.
  while (time_.fixedTime + step <= time_.time + 1e-9) {
    time_.fixedTime += step;
    time_.inFixedStep = true;
    scene_.RunFixedUpdate();
    // By index, since a system made on first use during the loop is appended to this vector and
    // may move its storage.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(static_cast<float>(step));
    time_.inFixedStep = false;
  }
}

void Runtime::Step(double realSeconds) {
  realSeconds = std::max(0.0, realSeconds);
  ++time_.frameCount;
  time_.unscaledDeltaTime = realSeconds;
  time_.unscaledTime += realSeconds;
  time_.realtimeSinceStartup += realSeconds;
  // The limit applies before the scale: with a maximum of 0.1 and a scale of 2, a stall of 0.5 s
  // advances game time by 0.2 s, while the unscaled clocks take the full 0.5.
  time_.deltaTime = std::min(realSeconds, time_.maximumDeltaTime) * std::max(0.0, time_.timeScale);
  time_.time += time_.deltaTime;
  scheduler_.SetClocks(time_.time, time_.realtimeSinceStartup, time_.frameCount);

  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();
  // Starts run before the fixed steps and again after them, so that a behaviour enabled during a
  // fixed step still gets Start before its first Update.
  scene_.RunPendingStarts();
  FixedSteps();
  scene_.RunPendingStarts();
  scene_.RunUpdate();
  scheduler_.ResumeFramePhase(time_.time, time_.realtimeSinceStartup, time_.frameCount);
  scene_.RunLateUpdate();
  if (render_) render_();
  scheduler_.ResumeEndOfFramePhase(time_.frameCount);
  scene_.RemoveDestroyed();
  ProcessSceneLoad();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
}

void Runtime::RunFor(double seconds, double frameSeconds) {
  // The loop below allows for rounding in the summed frame times, which could otherwise add one
  // frame too many. A quit request ends it early.
  const double until = time_.time + seconds;
  while (time_.time + 1e-9 < until && !quitRequested()) Step(frameSeconds);
}

void Runtime::RegisterScene(const std::string& name, std::function<void()> builder) {
  sceneBuilders_[name] = std::move(builder);
}

// Only the last name requested in a frame is loaded.
void Runtime::LoadScene(const std::string& name) { pendingScene_ = name; }

bool Runtime::LoadSceneNow(const std::string& name) {
  const auto it = sceneBuilders_.find(name);
  if (it == sceneBuilders_.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
  }
  // The hooks run once per runtime, and not for a name that failed the lookup above.
  if (!beforeSceneLoadRan_) {
    beforeSceneLoadRan_ = true;
    for (auto& hook : beforeSceneLoad_) hook();
  }
  scene_.Clear(false);
  activeScene_ = name;
  ++sceneBuilds_;
  // Closes on return, so the new objects wake after the builder is done and already see the new
  // scene name and build count.
  BuildScope build;
  it->second();
  return true;
}

void Runtime::ProcessSceneLoad() {
  if (pendingScene_.empty()) return;
  // Emptied before the load, so that a LoadScene call from the builder or an Awake stays queued
  // for the end of the next frame.
  const std::string name = std::exchange(pendingScene_, {});
  LoadSceneNow(name);
}

void Runtime::RegisterTemplate(Template tmpl) {
  // Copied first, because tmpl is moved from on the next line. A later template with the same name
  // replaces the earlier one.
  std::string name = tmpl.name;
  templates_[name] = std::move(tmpl);
}

const Template* Runtime::FindTemplate(const std::string& name) const {
  const auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

void Runtime::SetApplicationPaused(bool value) {
  paused_ = value;
  scene_.SendApplicationPause(value);
}

void Runtime::Quit() {
  if (hasQuit_) return;
  // Set before the callbacks, so that a Quit() called from one of them returns at once.
  hasQuit_ = true;
  scene_.SendApplicationQuit();
  prefs_->SaveAtExit();  // the platform flushes its preference store at a clean exit
  ending_ = true;
  scene_.Clear(true);
}

GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return Runtime::Current().scene().Instantiate(tmpl, position, rotation, parent);
}

namespace Time {
// Inside a fixed step this is the step length, so the same movement code works in Update and
// FixedUpdate.
float deltaTime() {
  const TimeState& t = Runtime::Current().time();
  return static_cast<float>(t.inFixedStep ? t.fixedDeltaTime : t.deltaTime);
}
double deltaTimeAsDouble() {
  const TimeState& t = Runtime::Current().time();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float time() {
  const TimeState& t = Runtime::Current().time();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
double timeAsDouble() { return Runtime::Current().time().time; }
float unscaledDeltaTime() { return static_cast<float>(Runtime::Current().time().unscaledDeltaTime); }
float unscaledTime() { return static_cast<float>(Runtime::Current().time().unscaledTime); }
float realtimeSinceStartup() { return static_cast<float>(Runtime::Current().time().realtimeSinceStartup); }
float fixedDeltaTime() { return static_cast<float>(Runtime::Current().time().fixedDeltaTime); }
float fixedTime() { return static_cast<float>(Runtime::Current().time().fixedTime); }
float timeScale() { return static_cast<float>(Runtime::Current().time().timeScale); }
// Negative scales become 0, which stops game time and the fixed steps while the unscaled clocks
// run on.
void SetTimeScale(float scale) { Runtime::Current().time().timeScale = std::max(0.0f, scale); }
float maximumDeltaTime() { return static_cast<float>(Runtime::Current().time().maximumDeltaTime); }
std::uint64_t frameCount() { return Runtime::Current().time().frameCount; }
}  // namespace Time

namespace Application {
void Quit() { Runtime::Current().RequestQuit(); }
bool isPaused() { return Runtime::Current().paused(); }
std::string persistentDataPath() { return Runtime::Current().dataDir().string(); }
std::string version() { return "1.0"; }
}  // namespace Application

}  // namespace engine
