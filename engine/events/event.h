#pragma once
// Typed events: handlers are called in the order they were added; a handler added or removed
// while the event runs takes effect from the next raise.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// Identifies one subscription, for removal.
using Subscription = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Subscription Add(Handler handler) {
    const Subscription id = ++lastId_;
    handlers_.push_back(Entry{id, std::move(handler)});
    return id;
  }
  void Remove(Subscription id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { handlers_.clear(); }
  bool HasHandlers() const { return !handlers_.empty(); }
  std::size_t HandlerCount() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      if (e.fn) e.fn(args...);
    }
  }

 private:
  struct Entry {
    Subscription id;
    Handler fn;
  };
  std::vector<Entry> handlers_;
  Subscription lastId_ = 0;
};

// An event wired by the scene (what the editor connects: button clicks, hooks). Wired
// ("persistent") listeners are told apart from listeners that code adds at run time.
template <class... Args>
class WiredEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // What the scene connects, as the editor would.
  void AddPersistentListener(Handler handler) { persistent_.push_back(std::move(handler)); }
  int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
  // Listeners added by code at run time.
  Subscription AddListener(Handler handler) { return runtime_.Add(std::move(handler)); }
  void RemoveListener(Subscription id) { runtime_.Remove(id); }
  // Removes the run-time listeners only; wired ones stay, as on the platform.
  void RemoveAllListeners() { runtime_.Clear(); }
  int GetRuntimeListenerCount() const { return static_cast<int>(runtime_.HandlerCount()); }

  void Invoke(Args... args) const {
    const std::vector<Handler> wired = persistent_;
    for (const auto& h : wired) {
      if (h) h(args...);
    }
    runtime_.Invoke(args...);
  }

 private:
  std::vector<Handler> persistent_;
  Event<Args...> runtime_;
};

}  // namespace engine
