#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace bv {
namespace {
std::optional<NetworkReachability>& OverrideSlot() {
    static std::optional<NetworkReachability> value;
    return value;
}
}  // namespace

NetworkReachability Reachability::Current() {
    if (const auto& forced = OverrideSlot()) {
        return *forced;
    }
    return FromDevice();
}

void Reachability::SetOverride(NetworkReachability reachability) {
    OverrideSlot() = reachability;
}

void Reachability::ClearOverride() {
    OverrideSlot().reset();
}

std::optional<NetworkReachability> Reachability::Override() {
    return OverrideSlot();
}

NetworkReachability Reachability::FromInterfaces(const ifaddrs* interfaces) {
    constexpr unsigned kUsable = IFF_UP | IFF_RUNNING;
    for (const ifaddrs* it = interfaces; it != nullptr; it = it->ifa_next) {
        // getifaddrs lists an interface once per address (and once for its
        // link layer); only an IP address on a live, non-loopback link counts.
        if (it->ifa_addr == nullptr || (it->ifa_flags & IFF_LOOPBACK) != 0 ||
            (it->ifa_flags & kUsable) != kUsable) {
            continue;
        }
        const int family = it->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) {
            return NetworkReachability::ViaLocalAreaNetwork;
        }
    }
    return NetworkReachability::NotReachable;
}

}  // namespace bv
