#pragma once
// Typed events: handlers are called in the order they were added; a handler added or removed
// while the event runs takes effect from the next raise (a raise that a handler starts is a
// next raise).
//
// A raise calls the handlers where they stand, without copying the list: handlers live in a
// deque, whose elements stay in place while handlers are added, and a removal during a raise
// only marks its handler, which leaves the list once no raise runs.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>

namespace engine {

// Identifies one subscription, for removal.
using Subscription = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Subscription Add(Handler handler) {
    const Subscription id = ++lastId_;
    handlers_.push_back(Entry{id, std::move(handler), clock_, kLive});
    ++live_;
    return id;
  }
  void Remove(Subscription id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->id != id || it->removed != kLive) continue;
      Drop(it);
      return;
    }
  }
  void Clear() {
    if (raising_ == 0) {
      handlers_.clear();
    } else {
      for (Entry& e : handlers_) e.removed = std::min(e.removed, clock_);
      dropped_ = true;
    }
    live_ = 0;
  }
  bool HasHandlers() const { return live_ > 0; }
  std::size_t HandlerCount() const { return live_; }

  void Invoke(Args... args) const {
    const std::uint64_t raise = ++clock_;
    ++raising_;
    const struct Done {
      const Event& event;
      ~Done() {
        if (--event.raising_ == 0 && event.dropped_) event.Compact();
      }
    } done{*this};
    const std::size_t count = handlers_.size();  // what is added now waits for the next raise
    for (std::size_t i = 0; i < count; ++i) {
      const Entry& e = handlers_[i];
      if (e.added < raise && e.removed >= raise && e.fn) e.fn(args...);
    }
  }

 private:
  static constexpr std::uint64_t kLive = std::numeric_limits<std::uint64_t>::max();
  struct Entry {
    Subscription id;
    Handler fn;
    std::uint64_t added;    // raises started after this clock value call it
    std::uint64_t removed;  // ... and those started up to this one
  };

  template <class It>
  void Drop(It it) {
    --live_;
    if (raising_ == 0) {
      handlers_.erase(it);
    } else {
      it->removed = clock_;  // the raises running now still call it
      dropped_ = true;
    }
  }
  void Compact() const {
    std::erase_if(handlers_, [](const Entry& e) { return e.removed != kLive; });
    dropped_ = false;
  }

  // A raise changes nothing a caller sees; these are its bookkeeping.
  mutable std::deque<Entry> handlers_;
  mutable std::uint64_t clock_ = 0;  // counts raises
  mutable int raising_ = 0;          // raises running now (a handler may raise again)
  mutable bool dropped_ = false;     // handlers marked removed wait to leave the list
  std::size_t live_ = 0;
  Subscription lastId_ = 0;
};

// An event wired by the scene (what the editor connects: button clicks, hooks). Wired
// ("persistent") listeners are told apart from listeners that code adds at run time.
template <class... Args>
class WiredEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // What the scene connects, as the editor would.
  void AddPersistentListener(Handler handler) { persistent_.Add(std::move(handler)); }
  int GetPersistentEventCount() const { return static_cast<int>(persistent_.HandlerCount()); }
  // Listeners added by code at run time.
  Subscription AddListener(Handler handler) { return runtime_.Add(std::move(handler)); }
  void RemoveListener(Subscription id) { runtime_.Remove(id); }
  // Removes the run-time listeners only; wired ones stay, as on the platform.
  void RemoveAllListeners() { runtime_.Clear(); }
  int GetRuntimeListenerCount() const { return static_cast<int>(runtime_.HandlerCount()); }

  void Invoke(Args... args) const {
    persistent_.Invoke(args...);
    runtime_.Invoke(args...);
  }

 private:
  Event<Args...> persistent_;
  Event<Args...> runtime_;
};

}  // namespace engine
