#pragma once
#include <cmath>
#include <numbers>

#include "platform/Math.h"

namespace bv {

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty. The UI walk
// composes one per node top-down instead of asking every Transform for its
// world position (which walks the parent chain once per call).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Translate * rotate (degrees about z) * scale: the same order in which
    // Transform::TransformPoint places a child.
    static Affine2D TRS(Vec2 t, float degrees, Vec2 s) {
        float cs = 1, sn = 0;
        if (degrees != 0.0f) {
            const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
            cs = std::cos(rad);
            sn = std::sin(rad);
        }
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    // A UI node's map: its rectangle is laid out with y DOWN, but its
    // rotation is a 3D one as everywhere else (x, y, z applied z first, then
    // x, then y, with y up), seen face on: a positive z turns it
    // counter-clockwise on screen, and a turn about y or x folds it over the
    // vertical or horizontal axis (half a turn about y mirrors it).
    static Affine2D UiTRS(Vec2 t, Vec3 eulerDegrees, Vec2 s) {
        constexpr float toRad = std::numbers::pi_v<float> / 180.0f;
        const auto cosSin = [](float degrees, float& cs, float& sn) {
            cs = 1;
            sn = 0;
            if (degrees != 0.0f) {
                cs = std::cos(degrees * toRad);
                sn = std::sin(degrees * toRad);
            }
        };
        float cx, sx, cy, sy, cz, sz;
        cosSin(eulerDegrees.x, cx, sx);
        cosSin(eulerDegrees.y, cy, sy);
        cosSin(eulerDegrees.z, cz, sz);
        // The front view (the x and y rows and columns) of Ry * Rx * Rz, in y up.
        const float m00 = cy * cz + sy * sx * sz, m01 = -cy * sz + sy * sx * cz;
        const float m10 = cx * sz, m11 = cx * cz;
        // In y down: the off-diagonal terms change sign.
        return {m00 * s.x, -m10 * s.x, -m01 * s.y, m11 * s.y, t.x, t.y};
    }
    // (this * o)(p) == this(o(p))
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    float Determinant() const { return a * d - b * c; }
    // False (and `out` untouched) when the map squashes space flat, e.g. a
    // scale of zero: nothing can be hit inside such an element.
    bool Invert(Affine2D& out) const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) {
            return false;
        }
        const float inv = 1.0f / det;
        out = {
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }
};

}  // namespace bv
