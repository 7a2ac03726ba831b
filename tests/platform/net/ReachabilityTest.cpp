/*
 * Checks how a list of network interfaces becomes a reachability answer, and how a forced answer
 * takes precedence over the device's own. The first test feeds hand-built ifaddrs lists to
 * FromInterfaces, so its outcome does not depend on the machine it runs on. The second sets and
 * clears the override around Current, then compares FromDevice with a list freshly read through
 * getifaddrs.
 */
#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <vector>

#include "platform/net/Reachability.h"

namespace {

using bv::NetworkReachability;
using bv::Reachability;

struct FakeInterface {
    unsigned flags;
    int family;  // 0: no address at all
};

// Builds the linked list getifaddrs would return for the interfaces given.
class InterfaceList {
  public:
    // Both vectors get their full size here and must not grow afterwards, because the nodes point
    // into them: three interfaces link 0 to 1 to 2 and then null. The elements start zeroed, so
    // whatever the loop does not set stays null or 0.
    explicit InterfaceList(const std::vector<FakeInterface>& interfaces)
        : _entries(interfaces.size()), _addresses(interfaces.size()) {
        for (std::size_t i = 0; i < interfaces.size(); ++i) {
            _entries[i].ifa_flags = interfaces[i].flags;
            // Family 0 leaves ifa_addr null, as getifaddrs does for an interface without an
            // address, so FromInterfaces has to cope with it.
            if (interfaces[i].family != 0) {
                _addresses[i].ss_family = static_cast<sa_family_t>(interfaces[i].family);
                _entries[i].ifa_addr = reinterpret_cast<sockaddr*>(&_addresses[i]);
            }
            _entries[i].ifa_next = i + 1 < interfaces.size() ? &_entries[i + 1] : nullptr;
        }
    }
    // Null for an empty list; otherwise the pointer is good only while this object lives.
    const ifaddrs* head() const { return _entries.empty() ? nullptr : &_entries[0]; }

  private:
    std::vector<ifaddrs> _entries;
    std::vector<sockaddr_storage> _addresses;
};

// IFF_UP alone says the interface is enabled; IFF_RUNNING adds that its link is operational, hence
// the "up but no carrier" case.
constexpr unsigned kLive = IFF_UP | IFF_RUNNING;

TEST(Reachability, OnlyALiveNonLoopbackInterfaceWithAnAddressCountsAsANetwork) {
    struct Case {
        const char* what;
        std::vector<FakeInterface> interfaces;
        NetworkReachability expected;
    };
    const std::vector<Case> cases = {
        {"no interfaces", {}, NetworkReachability::NotReachable},
        {"loopback only",
         {{kLive | IFF_LOOPBACK, AF_INET}, {kLive | IFF_LOOPBACK, AF_INET6}},
         NetworkReachability::NotReachable},
        {"ethernet down", {{0, AF_INET}}, NetworkReachability::NotReachable},
        {"up but no carrier", {{IFF_UP, AF_INET}}, NetworkReachability::NotReachable},
        {"live link without an IP address",
         {{kLive, AF_PACKET}, {kLive, 0}},
         NetworkReachability::NotReachable},
        {"live with IPv4",
         {{kLive | IFF_LOOPBACK, AF_INET}, {kLive, AF_INET}},
         NetworkReachability::ViaLocalAreaNetwork},
        {"live with IPv6 only", {{kLive, AF_INET6}}, NetworkReachability::ViaLocalAreaNetwork},
    };
    for (const auto& c : cases) {
        const InterfaceList list(c.interfaces);
        EXPECT_EQ(Reachability::FromInterfaces(list.head()), c.expected) << c.what;
    }
}

TEST(Reachability, OverrideWinsUntilCleared) {
    Reachability::SetOverride(NetworkReachability::NotReachable);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);
    Reachability::SetOverride(NetworkReachability::ViaCarrierDataNetwork);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ViaCarrierDataNetwork);
    Reachability::ClearOverride();
    EXPECT_FALSE(Reachability::Override().has_value());
    // Without the override the device decides: on the desktop, the
    // machine's own interfaces (the web build asks the browser or node).
    EXPECT_EQ(Reachability::Current(), Reachability::FromDevice());
#ifndef __EMSCRIPTEN__
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    const NetworkReachability real = Reachability::FromInterfaces(list);
    freeifaddrs(list);
    EXPECT_EQ(Reachability::FromDevice(), real);
#endif
}

}  // namespace
