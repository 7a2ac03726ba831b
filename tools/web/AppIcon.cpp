#include "tools/web/AppIcon.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "content/Sprites.h"
#include "content/Themes.h"
#include "content/VehicleCatalogue.h"
#include "platform/render/SpriteLibrary.h"

namespace bv {
namespace {

// The vehicle's cell, in the icon's design units (100 across), centred: large
// enough to read on a launcher, small enough that its corners stay inside the
// safe circle.
constexpr float kVehicleSide = 54.0f;

SpriteShape Moved(SpriteShape s, float scale, Vec2 offset) {
    auto place = [&](Vec2 p) { return Vec2{p.x * scale + offset.x, p.y * scale + offset.y}; };
    switch (s.kind) {
        case SpriteShape::Kind::Box:
            s.a = place(s.a);
            s.b = {s.b.x * scale, s.b.y * scale};  // half size, not a point
            break;
        case SpriteShape::Kind::Polygon:
            for (int i = 0; i < s.pointCount; ++i) {
                s.points[static_cast<std::size_t>(i)] =
                    place(s.points[static_cast<std::size_t>(i)]);
            }
            break;
        default:  // circle, ring, segment
            s.a = place(s.a);
            s.b = place(s.b);
            break;
    }
    s.radius *= scale;
    s.width *= scale;
    s.softness *= scale;
    return s;
}

SpriteDefinition DefaultVehicle() {
    const std::string& name =
        VehicleCatalogue().playerDictionary.at(EnumPlayer::Default).sprite.name;
    for (SpriteDefinition& def : GameSpriteDefinitions()) {
        if (def.name == name) {
            return def;
        }
    }
    throw std::runtime_error("the default vehicle's sprite \"" + name + "\" is not built in");
}

// One layer of the picture: its shapes in grey and alpha, painted in `color`.
struct Layer {
    SpriteDefinition shapes;
    Color color;
};

void Paint(const Layer& layer, std::vector<float>& rgb) {
    const SpriteLibrary baked(std::span<const SpriteDefinition>(&layer.shapes, 1));
    const SpriteRegion& region = baked.region(0);
    const SpriteAtlas& atlas = baked.atlas();
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) {
            const std::uint8_t* px =
                &atlas.pixels[(static_cast<std::size_t>(region.y + y) * atlas.width +
                               static_cast<std::size_t>(region.x + x)) *
                              4];
            const float a = px[3] / 255.0f;
            const float tone = px[0] / 255.0f;
            float* out = &rgb[(static_cast<std::size_t>(y) * region.width + x) * 3];
            const float tint[3] = {layer.color.r, layer.color.g, layer.color.b};
            for (int c = 0; c < 3; ++c) {
                out[c] = out[c] * (1 - a) + tone * tint[c] * a;
            }
        }
    }
}

}  // namespace

std::vector<std::uint8_t> AppIcon::Draw(int size) {
    if (size < 16 || size > 1020) {  // one cell of the 1024-wide atlas
        throw std::invalid_argument("icon size out of range: " + std::to_string(size));
    }
    const Theme& theme = CourseThemes().themes.front();
    using namespace shapes;

    // The lane the vehicle climbs, and a disc of its glow in the vehicle's own
    // colour: flat shapes with crisp edges, which keep the PNGs small (a soft
    // gradient tripled them, and the icons are part of a first visit's
    // download).
    Layer lane{{"IconLane", size, size, 0, {Box(50, 50, 46, 120)}}, theme.pathColor};
    Layer halo{{"IconHalo",
                size,
                size,
                0,
                {Circle(50, 52, 33).Alpha(0.10f), Circle(50, 52, 26).Alpha(0.12f)}},
               theme.playerColor};

    const SpriteDefinition vehicle = DefaultVehicle();
    const float scale = kVehicleSide / 100.0f;
    const float tall = 100.0f * static_cast<float>(vehicle.height) / vehicle.width;
    const Vec2 offset{50 - kVehicleSide / 2, 50 - tall * scale / 2};
    Layer body{{"IconVehicle", size, size, 0, {}}, theme.playerColor};
    for (const SpriteShape& s : vehicle.shapes) {
        body.shapes.shapes.push_back(Moved(s, scale, offset));
    }

    std::vector<float> rgb(static_cast<std::size_t>(size) * size * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = theme.backgroundColor.r;
        rgb[i + 1] = theme.backgroundColor.g;
        rgb[i + 2] = theme.backgroundColor.b;
    }
    for (const Layer* layer : {&lane, &halo, &body}) {
        Paint(*layer, rgb);
    }
    std::vector<std::uint8_t> bytes(rgb.size());
    std::transform(rgb.begin(), rgb.end(), bytes.begin(), [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    });
    return bytes;
}

}  // namespace bv
