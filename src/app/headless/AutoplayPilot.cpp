#include "app/headless/AutoplayPilot.h"

namespace bv {

bool AutoplayPilot::Decide(const Rect& vehicle, std::span<const Rect> obstaclesInView) {
    // The lowest obstacle that the vehicle has not yet left behind.
    const Rect* next = nullptr;
    for (const Rect& o : obstaclesInView) {
        if (o.yMax > vehicle.yMin && (!next || o.yMin < next->yMin)) {
            next = &o;
        }
    }
    if (!next || next->yMin <= vehicle.yMax) {
        // Nothing ahead, or still beside an obstacle: stay on this side.
        return false;
    }
    const bool obstacleOnRight = next->center().x > 0;
    if (pushesLeft() == obstacleOnRight) {
        return false;
    }
    ++_taps;
    return true;
}

}  // namespace bv
