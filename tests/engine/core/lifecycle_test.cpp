/*
 * Makes objects with small recording behaviours, steps the runtime by hand and compares the
 * callbacks they got, in order, with an expected list. The callbacks write to the running test's
 * events through a global pointer that the fixture sets and clears. Waking and enabling happen at
 * once on active objects, while Start, the updates and an ordinary Destroy wait for a step, so the
 * results depend on where the frames fall. Several tests clear the events first to drop the setup
 * calls from what they compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

// The running test's events, or null when no test is listening, in which case Note drops the
// entry.
std::vector<std::string>* journal = nullptr;

void Note(const std::string& what) {
  if (journal) journal->push_back(what);
}

// Writes one entry per lifecycle callback under its id. The Start entry also carries the frame
// number, which lets tests check in which frame a component started.
class Recorder : public Behaviour {
 public:
  std::string id = "r";
  void Awake() override { Note(id + ".Awake"); }
  void OnEnable() override { Note(id + ".OnEnable"); }
  void Start() override { Note(id + ".Start@" + std::to_string(Time::frameCount())); }
  void Update() override { Note(id + ".Update"); }
  void LateUpdate() override { Note(id + ".LateUpdate"); }
  void FixedUpdate() override { Note(id + ".FixedUpdate"); }
  void OnDisable() override { Note(id + ".OnDisable"); }
  void OnDestroy() override { Note(id + ".OnDestroy"); }
};

// A component without callbacks, for tests that need something to find but no entries.
class Quiet : public Behaviour {};

class LifecycleTest : public testing_support::RuntimeTest {
 protected:
  LifecycleTest() { journal = &events; }
  // Runs before the events member and the base fixture are destroyed, so a callback during the
  // base's teardown finds null and not a dead list.
  ~LifecycleTest() override { journal = nullptr; }
  std::vector<std::string> events;
};

TEST_F(LifecycleTest, FrameRunsFixedStepsThenUpdateThenRoutinesThenLateUpdateThenEndOfFrame) {
  struct Ordered : Recorder {
    // Replaces the recorder's Start, so no Start entry is written. Both routines run to their
    // first co_await and then wait for their stage of the frame.
    void Start() override {
      StartCoroutine(Frames());
      StartCoroutine(Ends());
    }
    Routine Frames() {
      for (;;) {
        co_await NextFrame{};
        Note("routine");
      }
    }
    Routine Ends() {
      for (;;) {
        co_await WaitForEndOfFrame{};
        Note("endOfFrame");
      }
    }
  };
  CreateGameObject("o")->AddComponent<Ordered>();
  Step(0.02);  // Awake/Start frame: one fixed step is due
  events.clear();
  // 0.02 s is exactly one fixed step, so FixedUpdate comes once.
  Step(0.02);
  EXPECT_EQ(events, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "routine", "r.LateUpdate", "endOfFrame"}));
}

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartBeforeTheFirstUpdateOfTheNextFrame) {
  CreateGameObject("o")->AddComponent<Recorder>();
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  events.clear();
  Step(0.01);  // no fixed step is due yet
  EXPECT_EQ(events, (std::vector<std::string>{"r.Start@1", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringUpdateStartsInTheNextFrame) {
  struct Spawner : Behaviour {
    bool done = false;
    void Update() override {
      // Without the flag a new child would be made in every frame.
      if (done) return;
      done = true;
      CreateGameObject("child")->AddComponent<Recorder>([](Recorder& r) { r.id = "c"; });
    }
  };
  CreateGameObject("spawner")->AddComponent<Spawner>();
  Step(0.01);
  // The child wakes inside the spawner's Update but gets no Start, Update or LateUpdate in that
  // frame.
  EXPECT_EQ(events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  Step(0.01);
  // Entries 0 and 1 come from the first frame, so index 2 is the child's first call in the second.
  EXPECT_EQ(events[2], "c.Start@2");
}

TEST_F(LifecycleTest, BuildScopeDefersAwakeUntilFieldsAreSet) {
  struct Configured : Behaviour {
    int size = 1;
    int sizeAtAwake = -1;
    void Awake() override { sizeAtAwake = size; }
  };
  Configured* c = nullptr;
  {
    // While the scope lives, Awake is held back; it runs when the scope ends and so sees 20, not
    // the default 1.
    BuildScope build;
    c = CreateGameObject("o")->AddComponent<Configured>();
    c->size = 20;
    EXPECT_EQ(c->sizeAtAwake, -1);
  }
  EXPECT_EQ(c->sizeAtAwake, 20);
  // An initializer does the same for one component without a scope: it runs before Awake.
  auto* d = CreateGameObject("p")->AddComponent<Configured>([](Configured& x) { x.size = 7; });
  EXPECT_EQ(d->sizeAtAwake, 7);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndGetsNoUpdates) {
  GameObject* go = CreateGameObject("o");
  // Must come before AddComponent, since a component added to an active object wakes at once.
  go->SetActive(false);
  go->AddComponent<Recorder>();
  StepFrames(3, 0.01);
  EXPECT_TRUE(events.empty());
  go->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Step(0.01);
  // Three frames passed while the object was inactive, so Start falls in frame 4.
  EXPECT_EQ(events[2], "r.Start@4");
}

TEST_F(LifecycleTest, AnActivatedSubtreeIsActiveBeforeAnyOfItWakes) {
  // A panel that fills a list under its child when enabled: the rows it makes wake at once,
  // because the child is already active; a child switched off by a callback stays asleep.
  struct Panel : Recorder {
    Ref<GameObject> list;
    Ref<GameObject> hidden;
    void OnEnable() override {
      Note(std::string("list active: ") + (list->activeInHierarchy() ? "yes" : "no"));
      GameObject* row = CreateGameObject("row");
      row->transform().SetParent(&list->transform(), false);
      row->AddComponent<Recorder>([](Recorder& r) { r.id = "row"; });
      hidden->SetActive(false);
    }
  };
  GameObject* panel = CreateGameObject("panel");
  panel->SetActive(false);
  GameObject* list = CreateGameObject("list");
  list->transform().SetParent(&panel->transform(), false);
  list->AddComponent<Recorder>([](Recorder& r) { r.id = "list"; });
  GameObject* hidden = CreateGameObject("hidden");
  hidden->transform().SetParent(&panel->transform(), false);
  hidden->AddComponent<Recorder>([](Recorder& r) { r.id = "hidden"; });
  // Added last, yet its callbacks come first: waking goes from the parent down, not by the order
  // in which components were added.
  panel->AddComponent<Panel>([&](Panel& p) {
    p.id = "panel";
    p.list = list;
    p.hidden = hidden;
  });
  // The panel's OnEnable runs before the list's own Awake, so the row it makes is recorded ahead
  // of the list.
  panel->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"panel.Awake", "list active: yes", "row.Awake", "row.OnEnable",
                                              "list.Awake", "list.OnEnable"}));
  EXPECT_FALSE(hidden->activeInHierarchy());
}

TEST_F(LifecycleTest, DisabledComponentSkipsStartAndUpdatesUntilEnabled) {
  auto* r = CreateGameObject("o")->AddComponent<Recorder>();
  r->SetEnabled(false);
  StepFrames(2, 0.01);
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
  r->SetEnabled(true);
  Step(0.01);
  EXPECT_EQ(events.back(), "r.LateUpdate");
  // Entries 0 to 2 are the creation and the disabling and 3 is the second OnEnable, so Start is at
  // 4. Two frames passed while it was disabled, hence frame 3.
  EXPECT_EQ(events[4], "r.Start@3");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesHandles) {
  GameObject* go = CreateGameObject("o");
  auto* r = go->AddComponent<Recorder>();
  GameObject* child = CreateGameObject("child");
  // The child has no recorder: only its handle shows that it goes with its parent.
  child->transform().SetParent(&go->transform());
  Ref<GameObject> handle(go);
  Ref<Recorder> compHandle(r);
  Ref<GameObject> childHandle(child);
  Step(0.01);
  events.clear();

  struct Killer : Behaviour {
    Ref<GameObject> target;
    void Update() override {
      if (target) Destroy(target);
    }
  };
  auto* killer = CreateGameObject("killer")->AddComponent<Killer>();
  killer->target = handle;
  // With the 0.01 s before it, game time reaches 0.015 s, short of a fixed step, so the list holds
  // no FixedUpdate.
  Step(0.005);  // killer starts and destroys in this frame's update
  EXPECT_FALSE(handle);
  EXPECT_FALSE(compHandle);
  EXPECT_FALSE(childHandle);
  // The target still gets its LateUpdate after the Destroy; the handles are empty once the frame
  // is over.
  EXPECT_EQ(events, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

// A duplicate singleton removes itself in its Awake; it must not go on to run OnEnable, Start or
// Update (a second money manager would overwrite the stored balance in its Start).
TEST_F(LifecycleTest, ComponentDestroyedBeforeItsFirstFrameGetsNoEnableStartOrUpdate) {
  struct SelfRemover : Recorder {
    // Read in Awake, so a test has to change it in the initializer; after AddComponent returns it
    // would be too late.
    bool wholeObject = true;
    void Awake() override {
      // Writes the Awake entry first, as this override hides the recorder's.
      Recorder::Awake();
      if (wholeObject) {
        Destroy(&gameObject());
      } else {
        Destroy(this);
      }
    }
  };
  struct Case {
    const char* what;
    // Called inside the loop, after the events are cleared, so a case records nothing while the
    // table is built.
    std::function<void()> make;
    std::vector<std::string> journal;
  };
  // No OnDisable, because OnEnable did not run: the two come in pairs.
  const std::vector<std::string> awokeOnly = {"r.Awake", "r.OnDestroy"};
  // Made on an active object outside a build, a component is enabled as it is added.
  const std::vector<std::string> enabledAtCreation = {"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"};
  const std::vector<Case> cases = {
      {"object destroyed in its own Awake",
       [] { CreateGameObject("o")->AddComponent<SelfRemover>(); }, awokeOnly},
      {"component destroyed in its own Awake",
       [] {
         CreateGameObject("o")->AddComponent<SelfRemover>([](SelfRemover& s) { s.wholeObject = false; });
       },
       awokeOnly},
      {"object destroyed right after it was made",
       [] {
         GameObject* go = CreateGameObject("o");
         go->AddComponent<Recorder>();
         Destroy(go);
       },
       enabledAtCreation},
      {"object destroyed in a build, after its components awoke",
       [] {
         GameObject* go = nullptr;
         {
           BuildScope build;
           go = CreateGameObject("o");
           go->AddComponent<Recorder>();
         }
         // The end of the scope has already woken and enabled the component, so the list is the
         // same as without a build.
         Destroy(go);
       },
       enabledAtCreation},
      {"destroyed object activated again before its first frame",
       [] {
         GameObject* go = CreateGameObject("o");
         auto* r = go->AddComponent<Recorder>();
         Destroy(go);
         // Both the object and the component are toggled; if a destroyed object still reacted,
         // further OnEnable and OnDisable entries would appear.
         go->SetActive(false);
         go->SetActive(true);
         r->SetEnabled(false);
         r->SetEnabled(true);
       },
       enabledAtCreation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    c.make();
    // Two frames, each a full fixed step long, so a Start or any update still pending would show
    // up in the list.
    StepFrames(2, 0.02);
    EXPECT_EQ(events, c.journal);
  }
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameSeconds) {
  Ref<GameObject> go(CreateGameObject("o"));
  Destroy(go, 0.5f);
  // 0.45 s is short of the 0.5 s delay and 0.55 s is past it, so the result does not hang on one
  // exact frame.
  RunFor(0.45);
  EXPECT_TRUE(go);
  RunFor(0.1);
  EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  GameObject* go = CreateGameObject("o");
  auto* r = go->AddComponent<Recorder>();
  go->AddComponent<Quiet>();
  Destroy(r);
  Step(0.01);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(go->GetComponent<Quiet>(), nullptr);
  EXPECT_EQ(events.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, SearchesSeeActiveObjectsOnly) {
  GameObject* a = CreateGameObject("Truck");
  a->SetTag("Truck");
  a->AddComponent<Quiet>();
  EXPECT_EQ(GameObject::FindWithTag("Truck"), a);
  EXPECT_EQ(GameObject::Find("Truck"), a);
  EXPECT_EQ(FindObjectOfType<Quiet>(), a->GetComponent<Quiet>());
  a->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Truck"), nullptr);
  EXPECT_EQ(GameObject::Find("Truck"), nullptr);
  EXPECT_EQ(FindObjectOfType<Quiet>(), nullptr);
  // With true the search includes inactive objects, so the component is found again.
  EXPECT_NE(FindObjectOfType<Quiet>(true), nullptr);
}

TEST_F(LifecycleTest, TypeSearchFindsDerivedComponentsAndTagsFollowChanges) {
  struct Base : Behaviour {};
  struct Derived : Base {};
  CreateGameObject("a")->AddComponent<Derived>();
  CreateGameObject("b")->AddComponent<Base>();
  // A search by base type also returns derived components: both objects match Base, only one
  // matches Derived.
  EXPECT_EQ(FindObjectsOfType<Base>().size(), 2u);
  EXPECT_EQ(FindObjectsOfType<Derived>().size(), 1u);
  GameObject* c = CreateGameObject("c");
  c->SetTag("buah");
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("buah").size(), 1u);
  // Retagging has to take the object out of the old tag's results as well as add it to the new
  // one's.
  c->SetTag("pohon");
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("buah").empty());
  EXPECT_EQ(GameObject::FindWithTag("pohon"), c);
}

TEST_F(LifecycleTest, LookupsOnChildrenIncludeInactiveOnRequestAndParentsFindAncestors) {
  GameObject* root = CreateGameObject("root");
  GameObject* child = CreateGameObject("child");
  GameObject* grandchild = CreateGameObject("grandchild");
  child->transform().SetParent(&root->transform());
  grandchild->transform().SetParent(&child->transform());
  auto* q = grandchild->AddComponent<Quiet>();
  root->AddComponent<Recorder>();
  EXPECT_EQ(root->GetComponentInChildren<Quiet>(), q);
  // Only the middle object is switched off. The grandchild becomes inactive through it, and a
  // search that does not ask for inactive objects skips it.
  child->SetActive(false);
  EXPECT_FALSE(grandchild->activeInHierarchy());
  EXPECT_EQ(root->GetComponentInChildren<Quiet>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Quiet>(true), q);
  EXPECT_NE(grandchild->GetComponentInParent<Recorder>(true), nullptr);
  // The path names one child per level, and the lookup works although that branch is inactive.
  EXPECT_EQ(root->transform().Find("child/grandchild"), &grandchild->transform());
}

TEST_F(LifecycleTest, PersistentObjectsSurviveASceneLoad) {
  // The function builds the scene when it is loaded, so finding its object shows that the load
  // took place.
  rt().RegisterScene("Other", [] { CreateGameObject("fresh"); });
  Ref<GameObject> kept(CreateGameObject("kept"));
  Ref<GameObject> dropped(CreateGameObject("dropped"));
  DontDestroyOnLoad(kept.get());
  rt().LoadScene("Other");
  Step(0.01);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
  EXPECT_NE(GameObject::Find("fresh"), nullptr);
}

TEST_F(LifecycleTest, TemplatesMakeFreshHierarchiesNamedAsClones) {
  Template palm{"Palm", [](GameObject& root) {
                  // Runs for each instance, so every clone gets a crown of its own.
                  GameObject* crown = CreateGameObject("Crown");
                  crown->transform().SetParent(&root.transform(), false);
                  crown->transform().SetLocalPosition({0, 3, 0});
                }};
  GameObject* a = Instantiate(palm, {1, 0, 2});
  GameObject* b = Instantiate(palm, {5, 0, 0});
  EXPECT_EQ(a->name, "Palm(Clone)");
  EXPECT_NE(a, b);
  // The crown's local (0, 3, 0) on a clone at (1, 0, 2) ends up at (1, 3, 2) in the world.
  const Vector3 crown = a->transform().Find("Crown")->position();
  EXPECT_FLOAT_EQ(crown.x, 1);
  EXPECT_FLOAT_EQ(crown.y, 3);
  EXPECT_FLOAT_EQ(crown.z, 2);
}

TEST_F(LifecycleTest, PauseAndQuitReachEveryActiveComponent) {
  struct Listener : Behaviour {
    std::vector<std::string> got;
    void OnApplicationPause(bool paused) override { got.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { got.push_back("quit"); }
  };
  // Static because a local struct can't use the test's ordinary variables. It also outlives the
  // component, which is gone once Quit returns.
  static std::vector<std::string> seen;
  struct Tracking : Listener {
    void OnDestroy() override { seen = got; }
  };
  // A static keeps its contents if the test is repeated in the same process.
  seen.clear();
  CreateGameObject("a")->AddComponent<Tracking>();
  rt().SetApplicationPaused(true);
  rt().SetApplicationPaused(false);
  rt().Quit();
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume", "quit"}));
}

// A component disabled in play, or removed by a scene load, sees the run going on; the removal
// after a quit and the end of a run that never quit (a crash) both say it is ending.
TEST_F(LifecycleTest, DisablingTellsWhetherTheRunIsEnding) {
  static std::vector<std::string> seen;
  struct Watcher : Behaviour {
    std::string id;
    void OnDisable() override { seen.push_back(id + (Runtime::Current().ending() ? " ending" : " going on")); }
  };
  seen.clear();
  rt().RegisterScene("Other", [] {});
  CreateGameObject("a")->AddComponent<Watcher>([](Watcher& w) { w.id = "switched off"; })->SetEnabled(false);
  CreateGameObject("b")->AddComponent<Watcher>([](Watcher& w) { w.id = "scene load"; });
  // Comes before the third watcher is made, so only the second one goes with the old scene.
  rt().LoadScene("Other");
  Step(0.01);
  CreateGameObject("c")->AddComponent<Watcher>([](Watcher& w) { w.id = "quit"; });
  rt().Quit();
  EXPECT_EQ(seen, (std::vector<std::string>{"switched off going on", "scene load going on", "quit ending"}));
  {
    // Declared before the runtime, so the directory outlives it. The runtime ends with this block
    // without a Quit, which plays the part of the crash.
    testing_support::TempDir dir;
    Runtime crashing(RuntimeOptions{dir.path(), true});
    CreateGameObject("d")->AddComponent<Watcher>([](Watcher& w) { w.id = "crash"; });
  }
  EXPECT_EQ(seen.back(), "crash ending");
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndStopAtTimeScaleZero) {
  struct Counter : Behaviour {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto* c = CreateGameObject("o")->AddComponent<Counter>();
  RunFor(1.0);
  // 1 s of game time at 0.02 s per fixed step.
  EXPECT_EQ(c->fixed, 50);
  Time::SetTimeScale(0);
  // A full real second of frames, which adds no game time at scale 0.
  StepFrames(60);
  EXPECT_EQ(c->fixed, 50);
  Time::SetTimeScale(2);
  StepFrames(30);  // half a real second is a whole game second
  EXPECT_EQ(c->fixed, 100);
}

TEST_F(LifecycleTest, GameTimeIsCappedPerFrameButRealTimeIsNot) {
  // A third of a second is about 16 fixed steps where 2 s would be 100, so the cap keeps one long
  // stall from causing a burst of physics. The unscaled clocks still report the whole 2 s.
  Step(2.0);
  EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 2.0, 1e-6);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-6);
}

}  // namespace

namespace {

// Notes whether the scene was unloading when it was destroyed.
class UnloadWitness : public Behaviour {
 public:
  // Used without a check in OnDestroy, so it must be set, and the list must outlive the component.
  std::vector<bool>* seen = nullptr;
  void OnDestroy() override { seen->push_back(Runtime::Current().scene().unloading()); }
};

TEST_F(LifecycleTest, AScenesObjectsKnowWhetherTheyGoWithTheSceneOrByTheGame) {
  std::vector<bool> seen;
  rt().RegisterScene("Farm", [&] {
    // Two objects: one for the game to destroy, the other to go with the scene.
    for (int i = 0; i < 2; ++i) CreateGameObject("Obstacle")->AddComponent<UnloadWitness>()->seen = &seen;
  });
  ASSERT_TRUE(rt().LoadSceneNow("Farm"));
  Step();
  // The two are alike, so it doesn't matter which one the search returns.
  Destroy(GameObject::Find("Obstacle"));
  Step();
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_FALSE(rt().scene().unloading());
  rt().LoadScene("Farm");  // the other one goes with its scene
  Step();
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  // The flag covers only the unloading itself and is off again once the new scene is in place.
  EXPECT_FALSE(rt().scene().unloading());
  // The second load built two new obstacles, and quitting unloads their scene too, which adds two
  // more true entries. Quitting here also destroys them while the list still exists.
  rt().Quit();
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true, true}));
}

}  // namespace
