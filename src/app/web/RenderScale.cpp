#include "app/web/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace bv {

RenderScale::RenderScale(const Config& config) : _config(config) {}

bool RenderScale::AddFrame(double intervalMs) {
    if (!(intervalMs >= 0) || intervalMs > _config.ignoreAboveMs) {
        return false;
    }
    _sum += intervalMs;
    if (++_count < kWindowFrames || _sum < kWindowMs) {
        return false;
    }
    _average = _sum / _count;
    _count = 0;
    _sum = 0;
    if (_average <= _config.targetFrameMs * _config.slowFactor || _scale <= _config.minimum) {
        return false;
    }
    _scale = std::max(_config.minimum, _scale * _config.step);
    return true;
}

int RenderScale::BackingSide(double cssPixels, double pixelRatio, double scale, int maximum) {
    const double side = std::round(cssPixels * pixelRatio * scale);
    const int upper = std::max(1, maximum);
    if (!(side >= 1)) {
        return 1;
    }
    return side >= upper ? upper : static_cast<int>(side);
}

}  // namespace bv
