#pragma once
#include <optional>

struct ifaddrs;

namespace bv {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// Whether the device could reach the internet. On a desktop there is no
// carrier data: any network interface other than loopback that is up and
// running with an IPv4 or IPv6 address counts as a local network. This is a
// hint for the game's "turn on mobile data or wifi" messages, not a promise
// that a server answers; requests still handle their own failures.
class Reachability {
  public:
    // The override if one is set, else the interfaces read now.
    static NetworkReachability Current();
    // For tests and the scripted player's "online on|off".
    static void SetOverride(NetworkReachability reachability);
    static void ClearOverride();
    static std::optional<NetworkReachability> Override();

    // The classification of an interface list as getifaddrs returns it.
    static NetworkReachability FromInterfaces(const ifaddrs* interfaces);
    // What the device says now, ignoring the override: on the desktop its
    // interface list; on the web the browser's online flag (and, where the
    // browser tells, whether the connection is cellular), or under node the
    // machine's interfaces.
    static NetworkReachability FromDevice();
};

}  // namespace bv
