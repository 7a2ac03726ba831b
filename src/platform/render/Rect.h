#pragma once
#include <algorithm>

#include "platform/Math.h"

namespace bv {

// An axis-aligned rectangle given by its two corners (min <= max on both axes).
struct Rect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;

    static constexpr Rect FromCenter(Vec2 center, Vec2 size) {
        return {center.x - size.x / 2, center.y - size.y / 2, center.x + size.x / 2,
                center.y + size.y / 2};
    }
    constexpr float width() const { return xMax - xMin; }
    constexpr float height() const { return yMax - yMin; }
    constexpr Vec2 center() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
    constexpr Vec2 size() const { return {width(), height()}; }
    // Half-open on the far edges, so two rects that share an edge never both
    // contain a point on it.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= xMin && p.x < xMax && p.y >= yMin && p.y < yMax;
    }
    constexpr bool Overlaps(const Rect& o) const {
        return xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// Smallest rect holding the four points.
inline Rect BoundsOf(const Vec2 (&p)[4]) {
    Rect r{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < 4; ++i) {
        r.xMin = std::min(r.xMin, p[i].x);
        r.yMin = std::min(r.yMin, p[i].y);
        r.xMax = std::max(r.xMax, p[i].x);
        r.yMax = std::max(r.yMax, p[i].y);
    }
    return r;
}

}  // namespace bv
