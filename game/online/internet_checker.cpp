/*
 * Turns polled reachability readings into two events: a single coroutine, started on enable and
 * stopped on disable, repeats the reading and raises an event when it differs from the stored one.
 */
#include "game/online/internet_checker.h"


#include "engine/net/reachability.h"

namespace palmgrove {

void InternetChecker::OnEnable() {
  if (!IsRoutineRunning(loop_)) loop_ = StartCoroutine(Watch());
}

void InternetChecker::OnDisable() { StopCoroutine(loop_); }

void InternetChecker::RetryCheck() {
  const bool reachable = ReadReachable();
  if (reachable == _hasInternet) return;
  _hasInternet = reachable;
  Raise();
}

Routine InternetChecker::Watch() {
  // Stored without comparing, so fireEventOnStart also reports an offline start, although
  // _hasInternet already began as false.
  _hasInternet = ReadReachable();
  if (fireEventOnStart) Raise();
  while (true) {
    co_await WaitForSecondsRealtime{checkIntervalSeconds};
    RetryCheck();
  }
}

bool InternetChecker::ReadReachable() { return Network::reachability() != NetworkReachability::NotReachable; }

void InternetChecker::Raise() const {
  if (_hasInternet) {
    OnInternetAvailable.Invoke();
  } else {
    OnInternetUnavailable.Invoke();
  }
}

}  // namespace palmgrove
