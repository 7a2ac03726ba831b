/*
 * Fits a 9:16 picture into a drawable and maps window points back onto that picture. The viewport
 * given to WindowToScreen must be in the pixels of the same drawable.
 */
#include "app/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace bv {

PixelRect Letterbox::Fit(int w, int h) {
    if (w < 1 || h < 1) {
        return {};
    }
    int vw = w, vh = h;
    // Compare w/h with 9/16 without rounding: wider windows get side bars.
    if (static_cast<long long>(w) * kAspectHeight > static_cast<long long>(h) * kAspectWidth) {
        // At 1920 x 1080 the products compared are 30720 and 9720, so the height stays 1080 and
        // the width 607.5 rounds to 608.
        vw = static_cast<int>(std::lround(static_cast<double>(h) * kAspectWidth / kAspectHeight));
    } else {
        vh = static_cast<int>(std::lround(static_cast<double>(w) * kAspectHeight / kAspectWidth));
    }
    vw = std::clamp(vw, 1, w);
    vh = std::clamp(vh, 1, h);
    // An odd pixel left over goes to the right or bottom bar.
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

std::optional<Vec2> Letterbox::WindowToScreen(Vec2 p, Vec2 window, Vec2 drawable,
                                              const PixelRect& viewport, Vec2 screen) {
    if (window.x <= 0 || window.y <= 0 || viewport.IsEmpty()) {
        return std::nullopt;
    }
    const Vec2 d{p.x * drawable.x / window.x, p.y * drawable.y / window.y};
    const float vx = d.x - static_cast<float>(viewport.x);
    const float vy = d.y - static_cast<float>(viewport.y);
    // The right and bottom edges are exclusive: with a width of 608, vx 608 is already on the bar.
    if (vx < 0 || vy < 0 || vx >= static_cast<float>(viewport.width) ||
        vy >= static_cast<float>(viewport.height)) {
        return std::nullopt;
    }
    return Vec2{vx * screen.x / static_cast<float>(viewport.width),
                vy * screen.y / static_cast<float>(viewport.height)};
}

}  // namespace bv
