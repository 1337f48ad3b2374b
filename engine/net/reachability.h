#pragma once
// The device's network reachability, as the operating system tells it: reachable while a
// network interface other than loopback is up and running with an address. No request is made.
// Tests put a reading of their own in place of the system's.

#include <functional>

#include "engine/core/runtime.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class ReachabilityMonitor : public RuntimeSystem {
 public:
  using Source = std::function<NetworkReachability()>;
  explicit ReachabilityMonitor(Runtime&) {}
  NetworkReachability Read() const;
  // Replaces the system's reading (empty: the system's again).
  void SetSource(Source source) { source_ = std::move(source); }
  // What the operating system says now.
  static NetworkReachability ReadSystem();

 private:
  Source source_;
};

namespace Network {
NetworkReachability reachability();
}  // namespace Network

}  // namespace engine
