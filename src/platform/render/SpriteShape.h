#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace bv {

// One drawn shape of a procedural sprite. Coordinates are design units: the
// sprite's cell is 100 units wide (x right, y down) and 100 * height / width
// units tall, whatever its size in pixels, so a description does not change
// when a cell is baked larger or smaller.
struct SpriteShape {
    enum class Kind : unsigned char { Circle, Ring, Box, Segment, Polygon };
    static constexpr int kMaxPoints = 16;

    Kind kind = Kind::Circle;
    Vec2 a{};            // centre (circle, ring, box) or first end (segment)
    Vec2 b{};            // box half size, or second end (segment)
    float radius = 0;    // circle/ring radius, box corner radius, segment half thickness
    float width = 0;     // ring thickness
    float rotation = 0;  // box rotation in degrees
    std::array<Vec2, kMaxPoints> points{};
    int pointCount = 0;
    float tone = 1;      // grey level painted (sprites are tinted by their colour)
    float alpha = 1;     // opacity painted
    float softness = 0;  // > 0: alpha ramps up over this many units inside the edge
    bool cut = false;    // erases what is under it instead of painting

    SpriteShape& Tone(float t) {
        tone = t;
        return *this;
    }
    SpriteShape& Alpha(float a_) {
        alpha = a_;
        return *this;
    }
    SpriteShape& Soft(float units) {
        softness = units;
        return *this;
    }
    SpriteShape& Cut() {
        cut = true;
        return *this;
    }
};

namespace shapes {
inline SpriteShape Circle(float cx, float cy, float r) {
    SpriteShape s;
    s.kind = SpriteShape::Kind::Circle;
    s.a = {cx, cy};
    s.radius = r;
    return s;
}
inline SpriteShape Ring(float cx, float cy, float r, float thickness) {
    SpriteShape s;
    s.kind = SpriteShape::Kind::Ring;
    s.a = {cx, cy};
    s.radius = r;
    s.width = thickness;
    return s;
}
// A box given by its centre and full size, with rounded corners.
inline SpriteShape Box(float cx, float cy, float w, float h, float cornerRadius = 0,
                       float rotation = 0) {
    SpriteShape s;
    s.kind = SpriteShape::Kind::Box;
    s.a = {cx, cy};
    s.b = {w / 2, h / 2};
    s.radius = cornerRadius;
    s.rotation = rotation;
    return s;
}
// A stroke with round caps.
inline SpriteShape Line(float x0, float y0, float x1, float y1, float thickness) {
    SpriteShape s;
    s.kind = SpriteShape::Kind::Segment;
    s.a = {x0, y0};
    s.b = {x1, y1};
    s.radius = thickness / 2;
    return s;
}
// A closed polygon (convex or not), up to kMaxPoints corners.
inline SpriteShape Polygon(std::initializer_list<Vec2> pts) {
    SpriteShape s;
    s.kind = SpriteShape::Kind::Polygon;
    for (Vec2 p : pts) {
        if (s.pointCount < SpriteShape::kMaxPoints) {
            s.points[static_cast<std::size_t>(s.pointCount++)] = p;
        }
    }
    return s;
}
}  // namespace shapes

// A named sprite: its cell size in pixels and the shapes painted in order.
// `border` is the inset in pixels that a sliced image keeps unstretched.
struct SpriteDefinition {
    std::string name;
    int width = 64;
    int height = 64;
    int border = 0;
    std::vector<SpriteShape> shapes;
};

}  // namespace bv
