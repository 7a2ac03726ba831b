/*
 * Measures the quad along its own two edges, places four cuts each way with a matching uv for
 * each, and writes the cells between them row by row from the top-left.
 */
#include "platform/render/NineSlice.h"

#include <algorithm>

namespace bv {
namespace {

// An edge of nearly no length gets the fallback direction instead of a division by zero.
Vec2 Normalised(Vec2 v, Vec2 fallback) {
    const float len = v.Length();
    return len > 1e-6f ? v * (1.0f / len) : fallback;
}

}  // namespace

int NineSlice(const Vec2 (&corners)[4], Vec2 border, const Rect& uv, Vec2 uvBorder,
              SlicedQuad (&out)[9]) {
    const Vec2 origin = corners[0];
    // Corner 2 is never read, so the quad is taken to be a parallelogram.
    const Vec2 ex = corners[1] - corners[0], ey = corners[3] - corners[0];
    const float w = ex.Length(), h = ey.Length();
    const Vec2 ux = Normalised(ex, {1, 0}), uy = Normalised(ey, {0, 1});
    // With w = 30 and border.x = 20, bx is 15 and a uvBorder.x of 0.2 shrinks to 0.15; xs becomes
    // 0, 15, 15, 30 and the middle column is skipped.
    const float bx = std::clamp(border.x, 0.0f, w / 2), by = std::clamp(border.y, 0.0f, h / 2);
    // A border cut short shows the same share of its uv.
    const float ubx = border.x > 0 ? uvBorder.x * bx / border.x : 0;
    const float uby = border.y > 0 ? uvBorder.y * by / border.y : 0;
    const float xs[4] = {0, bx, w - bx, w};
    const float ys[4] = {0, by, h - by, h};
    const float us[4] = {uv.xMin, uv.xMin + ubx, uv.xMax - ubx, uv.xMax};
    const float vs[4] = {uv.yMin, uv.yMin + uby, uv.yMax - uby, uv.yMax};
    int n = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) {
                continue;
            }
            SlicedQuad& q = out[n++];
            q.corners[0] = origin + ux * xs[i] + uy * ys[j];
            q.corners[1] = origin + ux * xs[i + 1] + uy * ys[j];
            q.corners[2] = origin + ux * xs[i + 1] + uy * ys[j + 1];
            q.corners[3] = origin + ux * xs[i] + uy * ys[j + 1];
            q.uv = {us[i], vs[j], us[i + 1], vs[j + 1]};
        }
    }
    return n;
}

}  // namespace bv
