/*
 * Holds one process-wide network pointer without owning it; null until one is installed.
 */
#include "platform/ads/AdNetwork.h"

namespace bv {
namespace {
AdNetwork* gInstalled = nullptr;
}

void AdNetwork::Install(AdNetwork* network) {
    gInstalled = network;
}

AdNetwork* AdNetwork::Installed() {
    return gInstalled;
}

}  // namespace bv
