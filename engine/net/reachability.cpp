/*
 * Tells whether a network interface is ready for use. Read asks the installed source if there is
 * one; otherwise ReadSystem scans the interface list afresh on each call.
 */
#include "engine/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

NetworkReachability ReachabilityMonitor::Read() const { return source_ ? source_() : ReadSystem(); }

NetworkReachability ReachabilityMonitor::ReadSystem() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool reachable = false;
  for (const ifaddrs* it = list; it && !reachable; it = it->ifa_next) {
    // getifaddrs may list an interface without an address, leaving this pointer null.
    if (!it->ifa_addr) continue;
    const int family = it->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = it->ifa_flags;
    // The first match ends the loop, so later interfaces cannot undo it.
    reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

namespace Network {
NetworkReachability reachability() { return Runtime::Current().System<ReachabilityMonitor>().Read(); }
}  // namespace Network

}  // namespace engine
