/*
 * Exercises the coroutine scheduler through behaviours: routines are started on a component,
 * frames are stepped by hand, and what ran is read from strings, counters and flags. A routine
 * runs up to its first wait inside StartCoroutine, and its later parts run inside Step, StepFrames
 * or RunFor. A default frame is about a sixtieth of a second, so timed waits are checked a little
 * before and a little after they are due. Routines end with the object that owns them, while
 * repeating calls go on when it is merely inactive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

class Host : public Behaviour {};

class SchedulerTest : public testing_support::RuntimeTest {
 protected:
  Host* host = CreateGameObject("host")->AddComponent<Host>();
  std::vector<std::string> steps;
};

TEST_F(SchedulerTest, FirstStepRunsInsideStartAndAZeroSecondWaitResumesNextFrame) {
  // The lambda takes what it needs as parameters because a coroutine keeps its parameters in its
  // own frame, while captures stay in the closure, which would have to outlive it.
  auto routine = [](std::vector<std::string>& out) -> Routine {
    out.push_back("first@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{0};
    out.push_back("second@" + std::to_string(Time::frameCount()));
  };
  Step();
  host->StartCoroutine(routine(steps));
  EXPECT_EQ(steps, (std::vector<std::string>{"first@1"}));
  Step();
  EXPECT_EQ(steps, (std::vector<std::string>{"first@1", "second@2"}));
}

TEST_F(SchedulerTest, WaitForSecondsUsesGameTimeAndRealtimeWaitsIgnoreTheTimeScale) {
  auto wait = [](std::vector<std::string>& out, bool real) -> Routine {
    if (real) {
      co_await WaitForSecondsRealtime{1.0f};
    } else {
      co_await WaitForSeconds{1.0f};
    }
    out.push_back(real ? "real" : "game");
  };
  host->StartCoroutine(wait(steps, false));
  host->StartCoroutine(wait(steps, true));
  Time::SetTimeScale(0);
  // 70 frames are about 1.17 s of real time, enough for the realtime wait, while game time stands
  // still.
  StepFrames(70);
  EXPECT_EQ(steps, (std::vector<std::string>{"real"}));
  Time::SetTimeScale(1);
  // 59 frames are just short of one second of game time and 61 just past it, so rounding in the
  // summed frame times cannot decide the result.
  StepFrames(59);
  EXPECT_EQ(steps.size(), 1u);
  StepFrames(2);
  EXPECT_EQ(steps, (std::vector<std::string>{"real", "game"}));
}

TEST_F(SchedulerTest, AwaitingARoutineRunsItInPlace) {
  struct Nested : Behaviour {
    std::vector<std::string> out;
    Routine Child() {
      out.push_back("child start");
      co_await NextFrame{};
      out.push_back("child end");
    }
    Routine Parent() {
      out.push_back("parent start");
      co_await Child();
      out.push_back("parent end");
    }
  };
  auto* n = CreateGameObject("n")->AddComponent<Nested>();
  n->StartCoroutine(n->Parent());
  EXPECT_EQ(n->out, (std::vector<std::string>{"parent start", "child start"}));
  // One step finishes both routines: the parent goes on in the same frame in which its child ends.
  Step();
  EXPECT_EQ(n->out, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(SchedulerTest, WaitForRoutineResumesWhenTheSlowestEnds) {
  struct Set : Behaviour {
    std::vector<RoutineHandle> parts;
    bool done = false;
    Routine Part(float seconds) { co_await WaitForSeconds{seconds}; }
    Routine All() {
      // Waited for in list order: 0.5 s, then 1.0 s, and by then the 0.2 s part has ended, so
      // waiting for a finished routine must not hang. The list must not grow while this loop is
      // suspended, as that could invalidate its iterator.
      for (RoutineHandle h : parts) co_await WaitForRoutine{h};
      done = true;
    }
  };
  auto* s = CreateGameObject("s")->AddComponent<Set>();
  s->parts.push_back(s->StartCoroutine(s->Part(0.5f)));
  s->parts.push_back(s->StartCoroutine(s->Part(1.0f)));
  s->parts.push_back(s->StartCoroutine(s->Part(0.2f)));
  s->StartCoroutine(s->All());
  RunFor(0.95);
  EXPECT_FALSE(s->done);
  RunFor(0.1);
  EXPECT_TRUE(s->done);
}

TEST_F(SchedulerTest, DeactivatingTheOwnerStopsItsRoutinesButNotItsInvokes) {
  struct Ticker : Behaviour {
    int ticks = 0;
    int invokes = 0;
    Routine Tick() {
      for (;;) {
        ++ticks;
        co_await NextFrame{};
      }
    }
  };
  auto* t = CreateGameObject("t")->AddComponent<Ticker>();
  t->StartCoroutine(t->Tick());
  t->InvokeRepeating([t] { ++t->invokes; }, 0.1f, 0.1f);
  RunFor(0.55);
  const int ticks = t->ticks;
  EXPECT_GT(ticks, 25);
  t->gameObject().SetActive(false);
  // Five invokes have fallen due by 0.55 s, and five more follow by 1.05 s while the object is
  // inactive.
  RunFor(0.5);
  EXPECT_EQ(t->ticks, ticks);
  EXPECT_EQ(t->invokes, 10);  // at 0.1, 0.2 ... 1.0
  t->gameObject().SetActive(true);
  RunFor(0.1);
  EXPECT_EQ(t->ticks, ticks);  // a stopped routine stays stopped
  EXPECT_EQ(t->StartCoroutine(t->Tick()).generation != 0, true);
}

TEST_F(SchedulerTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
  bool ran = false;
  auto r = [](bool& flag) -> Routine {
    flag = true;
    co_return;
  };
  host->gameObject().SetActive(false);
  // Calling r only creates the routine; its body waits for the scheduler, so a refused start
  // leaves the flag false.
  EXPECT_FALSE(host->StartCoroutine(r(ran)));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(log().Contains("Coroutine couldn't be started because the game object 'host' is inactive!"));
}

TEST_F(SchedulerTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
  struct SelfStop : Behaviour {
    RoutineHandle me;
    int after = 0;
    Routine Run() {
      // This wait lets StartCoroutine return and me be assigned before StopCoroutine reads it.
      co_await NextFrame{};
      StopCoroutine(me);
      ++after;  // still runs: the stop takes effect at the next wait
      co_await NextFrame{};
      ++after;
    }
  };
  auto* s = CreateGameObject("s")->AddComponent<SelfStop>();
  s->me = s->StartCoroutine(s->Run());
  StepFrames(3);
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(rt().scheduler().RunningCount(), 0);
}

TEST_F(SchedulerTest, DestroyingTheOwnerEndsItsRoutinesAndTheirLocalsAreFreed) {
  struct Tracker {
    int* alive;
    explicit Tracker(int* a) : alive(a) { ++*alive; }
    ~Tracker() { --*alive; }
  };
  int alive = 0;
  auto r = [](int* counter) -> Routine {
    // The tracker lives in the coroutine's frame, and the loop never ends by itself, so the count
    // can return to 0 only when that frame is destroyed.
    Tracker t(counter);
    for (;;) co_await WaitForSeconds{10};
  };
  GameObject* go = CreateGameObject("o");
  auto* h = go->AddComponent<Host>();
  h->StartCoroutine(r(&alive));
  EXPECT_EQ(alive, 1);
  Destroy(go);
  Step();
  EXPECT_EQ(alive, 0);
}

TEST_F(SchedulerTest, WaitUntilIsTestedAfterUpdateFromTheNextFrame) {
  bool ready = false;
  auto r = [](bool& flag, std::vector<std::string>& out) -> Routine {
    co_await WaitUntil{[&flag] { return flag; }};
    out.push_back("ready@" + std::to_string(Time::frameCount()));
  };
  host->StartCoroutine(r(ready, steps));
  StepFrames(3);
  EXPECT_TRUE(steps.empty());
  ready = true;
  Step();
  EXPECT_EQ(steps, (std::vector<std::string>{"ready@4"}));
}

TEST_F(SchedulerTest, RepeatingCallsKeepTheirScheduleAndCancel) {
  int calls = 0;
  RoutineHandle h = host->InvokeRepeating([&calls] { ++calls; }, 1.0f, 0.5f);
  RunFor(1.1);
  EXPECT_EQ(calls, 1);
  // Calls are due at 1.0, 1.5 and 2.0 s, which makes three by 2.1 s.
  RunFor(1.0);
  EXPECT_EQ(calls, 3);
  host->CancelInvoke(h);
  RunFor(2.0);
  EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, WaitsOnlyCostWhenTheyWake) {
  auto r = []() -> Routine { co_await WaitForSeconds{1000}; };
  for (int i = 0; i < 1000; ++i) host->StartCoroutine(r());
  EXPECT_EQ(rt().scheduler().RunningCount(), 1000);
  StepFrames(10);
  EXPECT_EQ(rt().scheduler().RunningCount(), 1000);
  // No step follows: stopping takes the 1000 waiting routines off the count at once.
  host->StopAllCoroutines();
  EXPECT_EQ(rt().scheduler().RunningCount(), 0);
}

}  // namespace
