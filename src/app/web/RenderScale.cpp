/*
 * Lowers a drawing scale when whole windows of frame intervals prove slow, and turns that scale
 * into a canvas side.
 */
#include "app/web/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace bv {

RenderScale::RenderScale(const Config& config) : _config(config) {}

// At a ratio of 3 the floor is 1/3, above the default minimum of 0.25; at a ratio of 1 it is 1, so
// the scale cannot drop.
double RenderScale::Lowest() const {
    // Before the ratio is known only the configured floor holds.
    return std::min(1.0, std::max(_config.minimum, _ratio > 0 ? 1.0 / _ratio : 0.0));
}

void RenderScale::SetPixelRatio(double ratio) {
    _ratio = ratio > 0 ? ratio : 0;
    _scale = std::max(_scale, Lowest());
}

bool RenderScale::AddFrame(double intervalMs) {
    // Written as a negation so that NaN is rejected too.
    if (!(intervalMs >= 0) || intervalMs > _config.ignoreAboveMs) {
        return false;
    }
    if (_warmedMs < _config.warmUpMs) {
        _warmedMs += intervalMs;
        return false;
    }
    const double slowMs = _config.targetFrameMs * _config.slowFactor;
    _sum += intervalMs;
    _late += intervalMs > slowMs ? 1 : 0;
    if (++_count < kWindowFrames || _sum < kWindowMs) {
        return false;
    }
    _average = _sum / _count;
    // With the default share, 60 frames need at least 7 late ones.
    const bool late = _late > _config.lateShare * _count;
    _count = 0;
    _late = 0;
    _sum = 0;
    if ((_average <= slowMs && !late) || _scale <= Lowest()) {
        return false;
    }
    _scale = std::max(Lowest(), _scale * _config.step);
    return true;
}

int RenderScale::BackingSide(double cssPixels, double pixelRatio, double scale, int maximum) {
    // 360 CSS pixels at ratio 3 and scale 0.75 give 810.
    const double side = std::round(cssPixels * pixelRatio * scale);
    const int upper = std::max(1, maximum);
    if (!(side >= 1)) {
        return 1;
    }
    return side >= upper ? upper : static_cast<int>(side);
}

}  // namespace bv
