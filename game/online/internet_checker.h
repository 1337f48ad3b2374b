#pragma once
// A watcher of the device's network reachability (the operating system's reading; no request is
// made): it reads it when enabled and then every checkIntervalSeconds of real time, and raises
// an event when the reading changes. Nothing in the game's own code listens; the scene connects
// what it wants.

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class InternetChecker : public Behaviour {
 public:
  // Check Settings
  float checkIntervalSeconds = 5;  // real seconds between readings
  bool fireEventOnStart = true;    // raise the event of the first reading

  // Events
  WiredEvent<> OnInternetAvailable;
  WiredEvent<> OnInternetUnavailable;

  void OnEnable() override;
  void OnDisable() override;

  // Reads now; a change is stored and raised.
  void RetryCheck();
  bool hasInternet() const { return _hasInternet; }

 private:
  Routine Watch();
  static bool ReadReachable();
  void Raise() const;

  bool _hasInternet = false;
  RoutineHandle loop_;
};

}  // namespace palmgrove
