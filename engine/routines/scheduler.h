#pragma once
// Steps routines and repeating timed calls. A frame costs what wakes in it: timers sit in heaps
// ordered by wake time, frame waits in lists, so waiting routines cost nothing until they wake.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "engine/routines/routine.h"

namespace engine {

class Behaviour;

class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  // Starts a routine for `owner` (may be null): its first step runs now.
  RoutineHandle Start(Routine routine, Behaviour* owner);
  // Calls `fn` after `delay` game seconds, then every `interval` seconds when interval > 0.
  RoutineHandle Invoke(std::function<void()> fn, float delay, float interval, Behaviour* owner, bool realtime = false);
  void Stop(RoutineHandle handle);
  enum class Kind { Routines, Invokes, All };
  void StopAllOwnedBy(const Behaviour* owner, Kind kind);
  bool IsRunning(RoutineHandle handle) const;
  int RunningCount() const { return static_cast<int>(liveCount_); }

  // Frame phases, called by the runtime with the current clocks.
  void ResumeFramePhase(double gameTime, double realTime, std::uint64_t frame);
  void ResumeEndOfFramePhase(std::uint64_t frame);

  // Used by the awaitables.
  void WaitNextFrame(std::uint32_t slot);
  void WaitGameSeconds(std::uint32_t slot, float seconds);
  void WaitRealSeconds(std::uint32_t slot, float seconds);
  void WaitEndOfFrame(std::uint32_t slot);
  void WaitPredicate(std::uint32_t slot, std::function<bool()> predicate);
  void WaitRoutine(std::uint32_t slot, RoutineHandle other);
  void SetLeaf(std::uint32_t slot, std::coroutine_handle<> leaf);
  void SetClocks(double gameTime, double realTime, std::uint64_t frame) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    frame_ = frame;
  }

  // The scheduler of the live runtime, reached by awaitables through their promise.
  static Scheduler* FromPromise(const Routine::promise_type& p) { return p.scheduler; }

 private:
  struct Entry {
    std::uint32_t slot;
    std::uint32_t generation;
    std::uint32_t token;
    std::uint64_t frame;  // frame in which the wait began
  };
  struct Slot {
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;
    std::function<void()> callback;  // repeating or delayed call instead of a coroutine
    float interval = 0;
    bool realtimeCallback = false;
    Behaviour* owner = nullptr;
    std::uint32_t generation = 0;
    std::uint32_t waitToken = 0;  // bumped at every wait; stale queue entries are skipped
    bool alive = false;
    bool running = false;
    bool stopRequested = false;
    std::vector<Entry> waiters;
  };
  struct TimerEntry {
    double wake;
    std::uint64_t sequence;
    Entry entry;
    bool operator>(const TimerEntry& o) const { return wake != o.wake ? wake > o.wake : sequence > o.sequence; }
  };
  using TimerHeap = std::priority_queue<TimerEntry, std::vector<TimerEntry>, std::greater<TimerEntry>>;

  std::uint32_t AllocateSlot(Behaviour* owner);
  void FreeSlot(std::uint32_t slot);
  void ResumeSlot(std::uint32_t slot);
  void FireCallback(std::uint32_t slot, TimerHeap& heap, double scheduledWake);
  void Schedule(TimerHeap& heap, double wake, const Entry& e);
  void RunTimers(TimerHeap& heap, double now);
  void Finish(std::uint32_t slot);
  void DestroyFrames(Slot& s);
  bool Valid(const Entry& e) const;
  void RunReady();
  Entry BeginWait(std::uint32_t slot);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::size_t liveCount_ = 0;
  std::vector<Entry> nextFrame_;
  std::vector<Entry> endOfFrame_;
  std::vector<Entry> ready_;
  std::vector<std::pair<Entry, std::function<bool()>>> predicates_;
  TimerHeap gameTimers_;
  TimerHeap realTimers_;
  std::uint64_t sequence_ = 0;
  double gameTime_ = 0;
  double realTime_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
