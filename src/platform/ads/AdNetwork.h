#pragma once
#include <memory>
#include <string>

#include "platform/Function.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/Advert.h"

namespace bv {

// An advert network as a mobile SDK presents it: initialise once, then make
// advert objects per unit id and load and show them. Completions and advert
// callbacks arrive on the network's own thread.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    virtual void Initialize(Function<void(const AdInitStatus&)> onComplete) = 0;
    // A new, unloaded advert; never null.
    virtual std::shared_ptr<Advert> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<Advert> CreateRewarded(const std::string& unitId) = 0;

    // The network the game's adverts go through, set by the program at
    // start-up (main thread only). Without one, no advert is ever made.
    static void Install(AdNetwork* network);
    static AdNetwork* Installed();
};

}  // namespace bv
