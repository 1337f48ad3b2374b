/*
 * Steps coroutines and delayed calls from the frame loop, each living in a slot that is reused
 * after it ends. A suspended routine leaves an entry in a queue: next frame, a timer heap,
 * predicates, end of frame, ready, or another slot's waiters. A phase takes entries out, drops the
 * stale ones and resumes the slot's innermost coroutine, which then waits again or ends and frees
 * the slot. Both phases set the frame number first, because new waits are stamped with it.
 */
#include "engine/routines/scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/log/log.h"

namespace engine {

Scheduler::~Scheduler() {
  for (auto& s : slots_) {
    if (s.alive) DestroyFrames(s);
  }
}

std::uint32_t Scheduler::AllocateSlot(Behaviour* owner) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  // A new generation makes handles and entries of the slot's former user stale. On wrapping round
  // it skips 0, which means "no routine".
  s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  s.alive = true;
  s.running = false;
  s.stopRequested = false;
  s.owner = owner;
  s.interval = 0;
  s.realtimeCallback = false;
  ++liveCount_;
  if (owner) owner->routineSlots_.push_back(index);
  return index;
}

// Only clears the coroutine handles, so a routine's frames must be destroyed before this call or
// they leak.
void Scheduler::FreeSlot(std::uint32_t index) {
  Slot& s = slots_[index];
  if (s.owner) {
    auto& owned = s.owner->routineSlots_;
    const auto it = std::find(owned.begin(), owned.end(), index);
    if (it != owned.end()) {
      *it = owned.back();
      owned.pop_back();
    }
  }
  // Waiters are queued, not resumed here, so no other routine runs while this slot is half freed.
  for (const Entry& w : s.waiters) ready_.push_back(w);
  s.waiters.clear();
  s.alive = false;
  s.owner = nullptr;
  s.root = {};
  s.leaf = {};
  s.callback = nullptr;
  ++s.waitToken;
  --liveCount_;
  freeSlots_.push_back(index);
}

void Scheduler::DestroyFrames(Slot& s) {
  // Destroying the root destroys nested routines too: each is owned by the frame awaiting it.
  if (s.root) s.root.destroy();
  s.root = {};
  s.leaf = {};
}

// Takes over the coroutine's frame; from here on the slot must destroy it.
RoutineHandle Scheduler::Start(Routine routine, Behaviour* owner) {
  if (!routine.valid()) return {};
  const std::uint32_t index = AllocateSlot(owner);
  Routine::Handle h = routine.release();
  h.promise().scheduler = this;
  h.promise().slot = index;
  slots_[index].root = h;
  slots_[index].leaf = h;
  // Taken before the first step, which may already finish the routine and free the slot. The
  // caller then gets a handle that IsRunning reports as ended.
  const RoutineHandle handle{index, slots_[index].generation};
  ResumeSlot(index);
  return handle;
}

RoutineHandle Scheduler::Invoke(std::function<void()> fn, float delay, float interval, Behaviour* owner,
                                bool realtime) {
  if (!fn) return {};
  const std::uint32_t index = AllocateSlot(owner);
  Slot& s = slots_[index];
  s.callback = std::move(fn);
  s.interval = interval;
  s.realtimeCallback = realtime;
  const RoutineHandle handle{index, s.generation};
  const Entry e = BeginWait(index);
  if (realtime) {
    Schedule(realTimers_, realTime_ + std::max(0.0f, delay), e);
  } else {
    Schedule(gameTimers_, gameTime_ + std::max(0.0f, delay), e);
  }
  return handle;
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!handle || handle.index >= slots_.size()) return;
  Slot& s = slots_[handle.index];
  if (!s.alive || s.generation != handle.generation) return;
  // A coroutine must not be destroyed while it executes, and a callback's slot must survive its
  // call. ResumeSlot or FireCallback frees the slot once control is back.
  if (s.running) {
    s.stopRequested = true;  // ended when it next suspends
    return;
  }
  DestroyFrames(s);
  FreeSlot(handle.index);
}

void Scheduler::StopAllOwnedBy(const Behaviour* owner, Kind kind) {
  if (!owner) return;
  // Copy: stopping edits the owner's list.
  const std::vector<std::uint32_t> owned = owner->routineSlots_;
  for (std::uint32_t index : owned) {
    Slot& s = slots_[index];
    if (!s.alive || s.owner != owner) continue;
    // A slot with a callback came from Invoke, one without from Start.
    const bool isInvoke = static_cast<bool>(s.callback);
    if ((kind == Kind::Routines && isInvoke) || (kind == Kind::Invokes && !isInvoke)) continue;
    Stop(RoutineHandle{index, s.generation});
  }
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  if (!handle || handle.index >= slots_.size()) return false;
  const Slot& s = slots_[handle.index];
  // A routine that was asked to stop during its own step counts as ended at once, though its
  // frames still exist.
  return s.alive && s.generation == handle.generation && !s.stopRequested;
}

// Raising the token cancels any earlier wait of the slot, so at most one entry per slot can wake
// it.
Scheduler::Entry Scheduler::BeginWait(std::uint32_t slot) {
  Slot& s = slots_[slot];
  ++s.waitToken;
  return Entry{slot, s.generation, s.waitToken, frame_};
}

// Queues are not searched when a slot is stopped; its entries stay behind and fail this test when
// their turn comes.
bool Scheduler::Valid(const Entry& e) const {
  const Slot& s = slots_[e.slot];
  return s.alive && s.generation == e.generation && s.waitToken == e.token && !s.stopRequested;
}

void Scheduler::Schedule(TimerHeap& heap, double wake, const Entry& e) { heap.push(TimerEntry{wake, sequence_++, e}); }

void Scheduler::WaitNextFrame(std::uint32_t slot) { nextFrame_.push_back(BeginWait(slot)); }
void Scheduler::WaitGameSeconds(std::uint32_t slot, float seconds) {
  // A negative delay counts as 0, yet still wakes in a later frame because RunTimers defers
  // entries stamped with the current one.
  Schedule(gameTimers_, gameTime_ + std::max(0.0f, seconds), BeginWait(slot));
}
void Scheduler::WaitRealSeconds(std::uint32_t slot, float seconds) {
  Schedule(realTimers_, realTime_ + std::max(0.0f, seconds), BeginWait(slot));
}
void Scheduler::WaitEndOfFrame(std::uint32_t slot) { endOfFrame_.push_back(BeginWait(slot)); }
void Scheduler::WaitPredicate(std::uint32_t slot, std::function<bool()> predicate) {
  predicates_.emplace_back(BeginWait(slot), std::move(predicate));
}
void Scheduler::WaitRoutine(std::uint32_t slot, RoutineHandle other) {
  const Entry e = BeginWait(slot);
  // If the other routine has already ended, nothing would wake this one later, so it goes straight
  // to the ready list for the next RunReady.
  if (!IsRunning(other)) {
    ready_.push_back(e);
    return;
  }
  slots_[other.index].waiters.push_back(e);
}
void Scheduler::SetLeaf(std::uint32_t slot, std::coroutine_handle<> leaf) { slots_[slot].leaf = leaf; }

// Runs one step, from the innermost coroutine to the next suspension. The slot is judged by its
// root, since a nested routine may end while the outer one goes on.
void Scheduler::ResumeSlot(std::uint32_t index) {
  slots_[index].running = true;
  const std::coroutine_handle<> leaf = slots_[index].leaf;
  leaf.resume();
  // The vector may have grown while the step ran: look the slot up again.
  Slot& s = slots_[index];
  s.running = false;
  if (s.root.done()) {
    Finish(index);
  } else if (s.stopRequested) {
    DestroyFrames(s);
    FreeSlot(index);
  }
}

void Scheduler::Finish(std::uint32_t index) {
  DestroyFrames(slots_[index]);
  FreeSlot(index);
}

// Keeps the slot alive until the call returns, then frees it or books the next call. A call due at
// 1.0 with interval 0.25 but made at 1.1 is next due at 1.25, not 1.35.
void Scheduler::FireCallback(std::uint32_t index, TimerHeap& heap, double scheduledWake) {
  slots_[index].running = true;
  std::function<void()> fn = slots_[index].callback;  // the call may stop and reuse the slot
  fn();
  Slot& s = slots_[index];
  s.running = false;
  if (s.stopRequested || s.interval <= 0.0f) {
    FreeSlot(index);
    return;
  }
  // Repeat on the schedule, not on the moment of the call, so the period does not drift.
  Schedule(heap, scheduledWake + s.interval, BeginWait(index));
}

void Scheduler::RunTimers(TimerHeap& heap, double now) {
  // Deferred entries go back only after the loop; pushed back at once, a due one would come to the
  // top again and the loop would not end. A repeating call therefore fires at most once per frame,
  // even if its interval is shorter.
  std::vector<TimerEntry> deferred;
  while (!heap.empty() && heap.top().wake <= now) {
    const TimerEntry t = heap.top();
    heap.pop();
    if (!Valid(t.entry)) continue;
    if (t.entry.frame == frame_) {
      deferred.push_back(t);  // began waiting in this frame: wakes in a later one
      continue;
    }
    if (slots_[t.entry.slot].callback) {
      FireCallback(t.entry.slot, heap, t.wake);
    } else {
      ResumeSlot(t.entry.slot);
    }
  }
  for (const auto& t : deferred) heap.push(t);
}

void Scheduler::RunReady() {
  // Resumed routines may end and release their own waiters, so batches are taken until none is
  // left. A chain of routines waiting on each other thus unwinds in one phase.
  while (!ready_.empty()) {
    std::vector<Entry> batch;
    batch.swap(ready_);
    for (const Entry& e : batch) {
      if (Valid(e)) ResumeSlot(e.slot);
    }
  }
}

void Scheduler::ResumeFramePhase(double gameTime, double realTime, std::uint64_t frame) {
  SetClocks(gameTime, realTime, frame);

  // Frame waits that began in an earlier frame; those added while resuming wait for the next.
  const auto split =
      std::partition_point(nextFrame_.begin(), nextFrame_.end(), [&](const Entry& e) { return e.frame < frame; });
  // Waits are appended in frame order, which the binary search above relies on. The due ones are
  // copied out first because resuming them appends to the same list.
  std::vector<Entry> due(nextFrame_.begin(), split);
  nextFrame_.erase(nextFrame_.begin(), split);
  for (const Entry& e : due) {
    if (Valid(e)) ResumeSlot(e.slot);
  }

  RunTimers(gameTimers_, gameTime);
  RunTimers(realTimers_, realTime);

  if (!predicates_.empty()) {
    std::vector<std::pair<Entry, std::function<bool()>>> pending;
    // Swapped out because a resumed routine may add a predicate while this loop runs. Those not
    // yet due or not yet true are put back with their original stamp.
    pending.swap(predicates_);
    for (auto& [e, predicate] : pending) {
      if (!Valid(e)) continue;
      if (e.frame == frame || !predicate()) {
        predicates_.emplace_back(e, std::move(predicate));
        continue;
      }
      ResumeSlot(e.slot);
    }
  }

  RunReady();
}

void Scheduler::ResumeEndOfFramePhase(std::uint64_t frame) {
  frame_ = frame;
  std::vector<Entry> due;
  // A routine that waits for the end of the frame again lands in the emptied list, and so runs in
  // the next such phase.
  due.swap(endOfFrame_);
  for (const Entry& e : due) {
    if (Valid(e)) ResumeSlot(e.slot);
  }
  RunReady();
}

// --- Routine and awaitables -------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // When a nested routine ends, its parent becomes the leaf again and continues directly, within
  // the same step. A root has no continuation, so control returns to ResumeSlot, which finds it
  // done.
  promise_type& p = h.promise();
  if (p.continuation) {
    if (p.scheduler) p.scheduler->SetLeaf(p.slot, p.continuation);
    return p.continuation;
  }
  return std::noop_coroutine();
}

// Returning normally lets the coroutine go on to its final suspension. A failed nested routine
// thus looks finished to its parent, which continues after the await.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an error: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown error");
  }
}

// The child shares its parent's slot, so its waits are booked there and a later resume enters the
// child directly. Returning its handle starts it at once.
std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  promise_type& pp = parent.promise();
  promise_type& cp = child.promise();
  cp.scheduler = pp.scheduler;
  cp.slot = pp.slot;
  cp.continuation = parent;
  if (pp.scheduler) pp.scheduler->SetLeaf(pp.slot, child);
  return child;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  if (auto* s = h.promise().scheduler) s->WaitNextFrame(h.promise().slot);
}
void WaitForSeconds::await_suspend(Routine::Handle h) const {
  if (auto* s = h.promise().scheduler) s->WaitGameSeconds(h.promise().slot, seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  if (auto* s = h.promise().scheduler) s->WaitRealSeconds(h.promise().slot, seconds);
}
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
  if (auto* s = h.promise().scheduler) s->WaitEndOfFrame(h.promise().slot);
}
void WaitUntil::await_suspend(Routine::Handle h) {
  if (auto* s = h.promise().scheduler) s->WaitPredicate(h.promise().slot, std::move(predicate));
}
// Only an empty handle skips the suspension; one whose routine has ended still suspends and passes
// through the ready list.
bool WaitForRoutine::await_ready() const noexcept { return !routine; }
void WaitForRoutine::await_suspend(Routine::Handle h) const {
  if (auto* s = h.promise().scheduler) s->WaitRoutine(h.promise().slot, routine);
}

}  // namespace engine
