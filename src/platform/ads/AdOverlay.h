#pragma once
#include <string>

#include "platform/ads/AdTypes.h"

namespace bv {

// What the full-screen advert overlay shows right now: the model that
// AdOverlayView draws and the automatic and scripted players look at.
struct AdOverlay {
    bool visible = false;
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    float secondsShown = 0;
    // Rewarded: seconds of the countdown still to run before the reward.
    float secondsLeft = 0;
    // Rewarded: the countdown is over, so closing it now reports the reward.
    bool rewardEarned = false;
    // Whether the close button is shown: an interstitial's after a moment, a
    // rewarded advert's at once (closing it before the end forfeits the reward).
    bool closable = false;
};

}  // namespace bv
