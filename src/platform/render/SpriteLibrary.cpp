/*
 * Bakes lists of shapes into one RGBA image and finds the resulting regions by name. The
 * constructor places the cells first, because the image height is known only after packing, then
 * paints each definition into a reused float cell and copies it to its place as bytes. Painting
 * samples a signed distance at pixel centres within the shape's bounds, so a change to how a
 * kind's distance is measured needs a matching change to its bounds. Regions are stored by
 * definition index, and the name map holds that same index, which SpriteLookup caches for a
 * component.
 */
#include "platform/render/SpriteLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "platform/device/Log.h"

namespace bv {
namespace {

// A cell needs padding on both sides, so the widest that fits is 1024 - 2 - 2 = 1020 pixels.
constexpr int kAtlasWidth = 1024;
constexpr int kPadding = 2;  // keeps bilinear filtering from bleeding between cells

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
float Len(Vec2 v) {
    return std::sqrt(Dot(v, v));
}

// Signed distance (design units, negative inside) from p to the shape.
float Distance(const SpriteShape& s, Vec2 p) {
    using K = SpriteShape::Kind;
    switch (s.kind) {
        case K::Circle:
            return Len(p - s.a) - s.radius;
        case K::Ring:
            return std::fabs(Len(p - s.a) - s.radius) - s.width / 2;
        case K::Box: {
            Vec2 q = p - s.a;
            if (s.rotation != 0.0f) {
                // Turning the point back by the angle lets the box be tested as if it were
                // upright.
                const float rad = -s.rotation * 3.14159265f / 180.0f;
                const float c = std::cos(rad), sn = std::sin(rad);
                q = {q.x * c - q.y * sn, q.x * sn + q.y * c};
            }
            // The box is shrunk by the corner radius and the result grown by it again, which
            // rounds the corners. With half size 20 x 10 and radius 4, a point 25 to the right
            // gives d = (9, -6), so 9 + 0 - 4 = 5 units outside. The cap keeps the shrunk half
            // size from going negative.
            const float r = std::min(s.radius, std::min(s.b.x, s.b.y));
            const Vec2 d{std::fabs(q.x) - (s.b.x - r), std::fabs(q.y) - (s.b.y - r)};
            const Vec2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
            return Len(outside) + std::min(std::max(d.x, d.y), 0.0f) - r;
        }
        case K::Segment: {
            const Vec2 pa = p - s.a, ba = s.b - s.a;
            const float bb = Dot(ba, ba);
            // Clamping to the two ends gives the round caps; a segment of zero length becomes a
            // disc around a.
            const float h = bb > 0 ? std::clamp(Dot(pa, ba) / bb, 0.0f, 1.0f) : 0.0f;
            return Len(pa - ba * h) - s.radius;
        }
        case K::Polygon: {
            const int n = s.pointCount;
            if (n < 3) {
                return 1e9f;
            }
            const auto& v = s.points;
            float d = Dot(p - v[0], p - v[0]);
            float sign = 1;
            for (int i = 0, j = n - 1; i < n; j = i, ++i) {
                const Vec2 vi = v[static_cast<std::size_t>(i)], vj = v[static_cast<std::size_t>(j)];
                const Vec2 e = vj - vi, w = p - vi;
                const float ee = Dot(e, e);
                const float t = ee > 0 ? std::clamp(Dot(w, e) / ee, 0.0f, 1.0f) : 0.0f;
                const Vec2 b = w - e * t;
                d = std::min(d, Dot(b, b));
                // Counts the edges crossed by a horizontal ray from p; an odd number means inside.
                // One end is compared with >= and the other with <, so that a ray through a corner
                // still gives the right parity.
                const bool c1 = p.y >= vi.y, c2 = p.y<vj.y, c3 = e.x * w.y> e.y * w.x;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                    sign = -sign;
                }
            }
            return sign * std::sqrt(d);
        }
    }
    return 1e9f;
}

// Design-unit box the shape can touch.
Rect ShapeBounds(const SpriteShape& s) {
    using K = SpriteShape::Kind;
    switch (s.kind) {
        case K::Circle:
            return Rect::FromCenter(s.a, {2 * s.radius, 2 * s.radius});
        case K::Ring: {
            const float r = s.radius + s.width / 2;
            return Rect::FromCenter(s.a, {2 * r, 2 * r});
        }
        case K::Box: {
            // The half diagonal covers the box at any rotation: half size 30 x 40 gives 50 each
            // way.
            const float r = Len(s.b);
            return Rect::FromCenter(s.a, {2 * r, 2 * r});
        }
        case K::Segment:
            return {std::min(s.a.x, s.b.x) - s.radius, std::min(s.a.y, s.b.y) - s.radius,
                    std::max(s.a.x, s.b.x) + s.radius, std::max(s.a.y, s.b.y) + s.radius};
        case K::Polygon: {
            Rect r{1e9f, 1e9f, -1e9f, -1e9f};
            for (int i = 0; i < s.pointCount; ++i) {
                const Vec2 p = s.points[static_cast<std::size_t>(i)];
                r = {std::min(r.xMin, p.x), std::min(r.yMin, p.y), std::max(r.xMax, p.x),
                     std::max(r.yMax, p.y)};
            }
            return r;
        }
    }
    return {};
}

// Paints the shapes of one definition into `cell` (straight-alpha RGBA floats).
void Rasterize(const SpriteDefinition& def, std::vector<float>& cell) {
    const int w = def.width, h = def.height;
    cell.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0.0f);
    const float ppu = static_cast<float>(w) / 100.0f;  // pixels per design unit
    for (const SpriteShape& s : def.shapes) {
        Rect b = ShapeBounds(s);
        const float grow = s.softness + 2.0f / ppu;
        const int x0 = std::max(0, static_cast<int>(std::floor((b.xMin - grow) * ppu)));
        const int y0 = std::max(0, static_cast<int>(std::floor((b.yMin - grow) * ppu)));
        const int x1 = std::min(w, static_cast<int>(std::ceil((b.xMax + grow) * ppu)));
        const int y1 = std::min(h, static_cast<int>(std::ceil((b.yMax + grow) * ppu)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Vec2 p{(static_cast<float>(x) + 0.5f) / ppu,
                             (static_cast<float>(y) + 0.5f) / ppu};
                const float d = Distance(s, p);
                float coverage;
                if (s.softness > 0) {
                    // Smoothstep from the outline inward: with softness 10, a point 5 units inside
                    // gets 0.5 and one 10 units inside gets 1.
                    const float t = std::clamp(-d / s.softness, 0.0f, 1.0f);
                    coverage = t * t * (3 - 2 * t);
                } else {
                    coverage = std::clamp(0.5f - d * ppu, 0.0f, 1.0f);  // one pixel of antialiasing
                }
                if (coverage <= 0) {
                    continue;
                }
                float* px = &cell[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                   static_cast<std::size_t>(x)) *
                                  4];
                const float a = coverage * s.alpha;
                // A cut lowers only the alpha and leaves the colour, so it affects just the shapes
                // painted before it.
                if (s.cut) {
                    px[3] *= 1 - a;
                    continue;
                }
                // Source-over blending in straight alpha; dividing by outA takes the alpha back
                // out of the colour. Tone 1 at 0.5 over opaque black gives 0.5 grey; over an empty
                // pixel it stays tone 1 with alpha 0.5.
                const float outA = a + px[3] * (1 - a);
                for (int c = 0; c < 3; ++c) {
                    px[c] = outA > 0 ? (s.tone * a + px[c] * px[3] * (1 - a)) / outA : 0;
                }
                px[3] = outA;
            }
        }
    }
}

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

SpriteLibrary::SpriteLibrary(std::span<const SpriteDefinition> definitions) {
    const auto start = std::chrono::steady_clock::now();

    // Shelf packing, tallest first: rows of cells left to right.
    std::vector<std::size_t> order(definitions.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, not definitions, so region i still belongs to definition i; equal heights
    // keep their given order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return definitions[a].height > definitions[b].height;
    });
    _atlas.regions.resize(definitions.size());
    int x = kPadding, y = kPadding, rowHeight = 0;
    for (std::size_t i : order) {
        const SpriteDefinition& def = definitions[i];
        // Widths 500, 500 and 100 put the first two at x = 2 and 504; the third would need 1006 +
        // 100 + 2 = 1108, so it starts a new row.
        if (x + def.width + kPadding > kAtlasWidth) {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        SpriteRegion& r = _atlas.regions[i];
        r.name = def.name;
        r.x = x;
        r.y = y;
        r.width = def.width;
        r.height = def.height;
        r.border = def.border;
        x += def.width + kPadding;
        rowHeight = std::max(rowHeight, def.height);
    }
    int height = 1;
    while (height < y + rowHeight + kPadding) {
        height *= 2;
    }
    _atlas.width = kAtlasWidth;
    _atlas.height = height;
    _atlas.pixels.assign(
        static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(height) * 4, 0);

    std::vector<float> cell;
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const SpriteDefinition& def = definitions[i];
        SpriteRegion& r = _atlas.regions[i];
        Rasterize(def, cell);
        for (int py = 0; py < def.height; ++py) {
            for (int px = 0; px < def.width; ++px) {
                const float* src = &cell[(static_cast<std::size_t>(py) * def.width + px) * 4];
                std::uint8_t* dst =
                    &_atlas
                         .pixels[(static_cast<std::size_t>(r.y + py) * kAtlasWidth + r.x + px) * 4];
                for (int c = 0; c < 4; ++c) {
                    dst[c] = ToByte(src[c]);
                }
            }
        }
        const float aw = static_cast<float>(_atlas.width), ah = static_cast<float>(_atlas.height);
        r.uv = {r.x / aw, r.y / ah, (r.x + r.width) / aw, (r.y + r.height) / ah};
        // With a duplicate name emplace keeps the first index; the later region can be reached by
        // index alone.
        _byName.emplace(r.name, static_cast<int>(i));
    }
    _bakeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Stores the name even when it is not found, so the next Resolve with it returns -1 without
// another search or warning. An empty name also gives -1 but is not logged.
void SpriteLookup::Lookup(const Sprite& sprite, const SpriteLibrary& library) {
    _library = &library;
    _name = sprite.name;
    _index = library.Find(sprite.name);
    if (_index < 0 && !_name.empty()) {
        Log::Warning("Unknown sprite \"" + _name + "\"; drawn as a plain quad");
    }
}

int SpriteLibrary::Find(std::string_view name) const {
    if (name.empty()) {
        return -1;
    }
    auto it = _byName.find(name);
    return it == _byName.end() ? -1 : it->second;
}

}  // namespace bv
