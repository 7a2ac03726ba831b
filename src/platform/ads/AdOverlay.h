#pragma once
#include <string>

#include "platform/ads/AdTypes.h"

namespace bv {

// What the full-screen advert overlay shows right now: the model the desktop
// draws and the scripted player asks about.
struct AdOverlay {
    bool visible = false;
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    float secondsShown = 0;
    // Rewarded: seconds of the countdown still to run before the reward.
    float secondsLeft = 0;
    // Whether the close button is shown: an interstitial's after a moment, a
    // rewarded advert's at once (closing it before the end forfeits the reward).
    bool closable = false;
};

}  // namespace bv
