#pragma once
// The engine runtime: one scene, its scheduler, the clocks and the engine's systems (input,
// audio, physics, the preference store), stepped one frame at a time by a clock the caller owns.
// The window steps it from the wall clock; headless runs and tests step it by hand.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/quit_signals.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/routines/scheduler.h"

namespace engine {

class PlayerPrefsStore;

// An engine system with hooks into the frame. Systems are made on first use and live as long
// as the runtime.
class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;
  virtual void BeginFrame() {}             // before anything of the frame runs
  virtual void FixedStep(float /*dt*/) {}  // after the fixed updates of one fixed step
  virtual void EndFrame() {}               // after end-of-frame waits and removals
};

struct RuntimeOptions {
  std::filesystem::path dataDir;  // empty: resolve from the environment
  bool headless = true;
  std::uint32_t randomSeed = kDefaultRandomSeed;  // the global random source starts here
  static constexpr std::uint32_t kDefaultRandomSeed = 0x2545F491u;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime that game code talks to. There is one at a time.
  static Runtime& Current();
  static bool HasCurrent();
  // Unique for every runtime made in this process (addresses may repeat, serials do not).
  std::uint64_t serial() const { return serial_; }

  Scene& scene() { return scene_; }
  Scheduler& scheduler() { return scheduler_; }
  TimeState& time() { return time_; }
  const RuntimeOptions& options() const { return options_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  PlayerPrefsStore& prefs() { return *prefs_; }

  template <class T>
  T& System();
  template <class T>
  T* FindSystem() const;

  // One frame of `realSeconds` of wall time.
  void Step(double realSeconds);
  // Steps frames of `frameSeconds` until `seconds` of game time have passed.
  void RunFor(double seconds, double frameSeconds = 1.0 / 60.0);
  // Called after late update, where the window draws the frame.
  void SetRenderCallback(std::function<void()> render) { render_ = std::move(render); }

  // Scenes by name, built by registered builders; a load happens at the end of the frame.
  void RegisterScene(const std::string& name, std::function<void()> builder);
  void LoadScene(const std::string& name);
  // Builds a scene at once, outside the frame (start-up).
  bool LoadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  // How many scenes have been built so far: tells one scene apart from the next of the same name.
  std::uint64_t sceneBuilds() const { return sceneBuilds_; }

  // Hooks that run before the first scene is built (the platform's start-up attribute).
  void AddBeforeSceneLoadHook(std::function<void()> hook) { beforeSceneLoad_.push_back(std::move(hook)); }

  void RegisterTemplate(Template tmpl);
  const Template* FindTemplate(const std::string& name) const;

  // Pause and resume of the application (the phone going to the background).
  void SetApplicationPaused(bool paused);
  bool paused() const { return paused_; }
  // Asks the application to quit; the owner of the loop calls Quit(). SIGTERM and SIGINT ask
  // the same.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_ || QuitSignals::Received(); }
  // A clean quit: quit callbacks, the preference store's flush, then every object is removed.
  void Quit();
  bool hasQuit() const { return hasQuit_; }
  // The run is over (the cleanup after a quit, or the runtime going away as a crash would): the
  // objects are being removed for good, and a component that stores its state when disabled
  // must not store it now: a quit has stored it already, a crash would store nothing.
  bool ending() const { return ending_; }

 private:
  void FixedSteps();
  void ProcessSceneLoad();

  RuntimeOptions options_;
  std::filesystem::path dataDir_;
  TimeState time_;
  Scheduler scheduler_;  // outlives the scene: tearing the scene down stops routines
  std::unique_ptr<PlayerPrefsStore> prefs_;
  std::vector<std::unique_ptr<RuntimeSystem>> systems_;
  std::map<std::type_index, RuntimeSystem*> systemsByType_;
  Scene scene_;
  std::function<void()> render_;
  std::map<std::string, std::function<void()>> sceneBuilders_;
  std::map<std::string, Template> templates_;
  std::vector<std::function<void()>> beforeSceneLoad_;
  bool beforeSceneLoadRan_ = false;
  std::string activeScene_;
  std::uint64_t sceneBuilds_ = 0;
  std::string pendingScene_;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool hasQuit_ = false;
  bool ending_ = false;
  Runtime* previous_ = nullptr;
  std::uint64_t serial_;
};

template <class T>
T& Runtime::System() {
  const auto it = systemsByType_.find(std::type_index(typeid(T)));
  if (it != systemsByType_.end()) return static_cast<T&>(*it->second);
  auto owned = std::make_unique<T>(*this);
  T& system = *owned;
  systemsByType_.emplace(std::type_index(typeid(T)), owned.get());
  systems_.push_back(std::move(owned));
  return system;
}

template <class T>
T* Runtime::FindSystem() const {
  const auto it = systemsByType_.find(std::type_index(typeid(T)));
  return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
}

// Scene-wide helpers for game code.
GameObject* Instantiate(const Template& tmpl, const Vector3& position = Vector3::zero(),
                        const Quaternion& rotation = Quaternion::identity(), Transform* parent = nullptr);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Runtime::Current().scene().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Runtime::Current().scene().FindObjectsOfType<T>(includeInactive);
}

// Opens a build: objects made inside it awake when it closes, after their fields are set.
class BuildScope {
 public:
  BuildScope() : scene_(Runtime::Current().scene()) { scene_.BeginBuild(); }
  ~BuildScope() { scene_.EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  Scene& scene_;
};

namespace Application {
void Quit();
bool isPaused();
std::string persistentDataPath();
std::string version();
}  // namespace Application

}  // namespace engine
