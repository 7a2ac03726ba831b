/*
 * Gets a small code from JavaScript and maps it to the enum. A browser's online flag decides
 * first; node's interface list is the fallback, and with neither the answer is not reachable.
 */
#include <emscripten.h>

#include "platform/net/Reachability.h"

namespace {

// 0: not reachable, 1: a cellular connection, 2: any other.
// clang-format off
EM_JS(int, WebReachability, (), {
    if (typeof navigator === "object" && typeof navigator.onLine === "boolean") {
        if (!navigator.onLine) {
            return 0;
        }
        const connection = navigator.connection;
        // Without connection information the result is 2, so an online browser is never reported
        // as offline here.
        return connection && connection.type === "cellular" ? 1 : 2;
    }
    if (typeof process === "object" && process.versions && process.versions.node) {
        const interfaces = require("os").networkInterfaces();
        for (const name in interfaces) {
            for (const address of interfaces[name]) {
                // One address that is not internal is enough; loopback addresses are marked
                // internal.
                if (!address.internal) {
                    return 2;
                }
            }
        }
    }
    return 0;
});
// clang-format on

}  // namespace

namespace bv {

NetworkReachability Reachability::FromDevice() {
    switch (WebReachability()) {
        case 1:
            return NetworkReachability::ViaCarrierDataNetwork;
        case 2:
            return NetworkReachability::ViaLocalAreaNetwork;
        default:
            return NetworkReachability::NotReachable;
    }
}

}  // namespace bv
