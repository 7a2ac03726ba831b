/*
 * Classifies the interface list read afresh on each call; a list that cannot be read counts as not
 * reachable.
 */
#include <ifaddrs.h>

#include "platform/net/Reachability.h"

namespace bv {

NetworkReachability Reachability::FromDevice() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return NetworkReachability::NotReachable;
    }
    const NetworkReachability result = FromInterfaces(list);
    freeifaddrs(list);
    return result;
}

}  // namespace bv
