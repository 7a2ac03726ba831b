#pragma once
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/TextAnchor.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class ImageEffect;
struct Picture;

// How an image fills its rectangle.
enum class ImageType : unsigned char {
    Simple,  // the sprite stretched over the rectangle
    Sliced,  // the sprite's border kept at its pixel size, the middle stretched
    Filled,  // only the fillAmount part of the rectangle (and sprite) is drawn
};

// One sprite in the world, or one particle system's particles.
struct SpriteDraw {
    ObjectId object;
    int sortingOrder = 0;
    std::uint64_t sequence = 0;  // tie-break: creation order of the component
    int sprite = -1;             // atlas region; -1 = a plain white square
    Vec2 center;                 // world units
    Vec2 size;                   // world units, before rotation
    float rotation = 0;          // degrees about z, counter-clockwise in world space
    Color color;
    // World units of the sprite's border kept unstretched (drawn sliced); 0
    // stretches the whole sprite.
    float sliceBorder = 0;
    int firstParticle = 0;  // into DrawList::particles, when particleCount > 0
    int particleCount = 0;
    bool isParticles = false;
    // Picked up by the camera's glow. The surfaces a scene is drawn on (its
    // backdrop, its ground) do not glow: a light one would flood the frame.
    bool glows = true;

    // Axis-aligned bounds of the rotated quad.
    Rect WorldBounds() const {
        const float rad = rotation * 3.14159265f / 180.0f;
        const float c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
        return Rect::FromCenter(center, {c * std::fabs(size.x) + s * std::fabs(size.y),
                                         s * std::fabs(size.x) + c * std::fabs(size.y)});
    }
};

// One live particle, in world units.
struct ParticleQuad {
    Vec2 center;
    float size = 0;
    float rotation = 0;
    Color color;
};

// One image quad or text of the UI, in screen pixels (origin top-left, y down).
struct UiDraw {
    enum class Kind : unsigned char { Quad, Text };
    Kind kind = Kind::Quad;
    ObjectId object;
    Vec2 corners[4];  // top-left, top-right, bottom-right, bottom-left of the drawn area
    Color color;      // the graphic's colour with the canvas groups' alpha applied
    // Quads
    int sprite = -1;  // atlas region; -1 = plain white
    // A run-time picture drawn instead of the atlas (uv then spans the
    // picture); it outlives the frame's submission.
    const Picture* picture = nullptr;
    Rect uv;  // part of the region drawn (cropped by a fill)
    ImageType imageType = ImageType::Simple;
    float borderScale = 1;  // Sliced: the sprite's border drawn this many times its size
    float fillAmount = 1;
    // Texts; the view points into the Text component and is valid only while
    // the frame is being submitted.
    std::string_view text;
    float fontSize = 0;  // pixels on screen
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float outlineWidth = 0;  // pixels on screen; 0: no outline
    Color outlineColor;

    Rect ScreenBounds() const { return BoundsOf(corners); }
};

// What the world camera shows.
struct CameraView {
    bool present = false;
    Vec2 center;
    float orthographicSize = 5;
    float pixelsPerUnit = 1;
    Rect worldBounds;
};

// Where a world quad of `size` turned `degrees` counter-clockwise about
// `center` lies on a screen of `screen` pixels as `camera` shows it: its
// corners in pixels (y down), top-left, top-right, bottom-right, bottom-left.
inline void WorldQuadCorners(const CameraView& camera, Vec2 screen, Vec2 center, Vec2 size,
                             float degrees, Vec2 (&out)[4]) {
    const float rad = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    const Vec2 half = screen * 0.5f;
    const Vec2 local[4] = {{-size.x / 2, size.y / 2},
                           {size.x / 2, size.y / 2},
                           {size.x / 2, -size.y / 2},
                           {-size.x / 2, -size.y / 2}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = local[i];
        // World y grows upwards, screen y downwards.
        const Vec2 world{center.x + p.x * c - p.y * s, center.y + p.x * s + p.y * c};
        out[i] = {half.x + (world.x - camera.center.x) * camera.pixelsPerUnit,
                  half.y - (world.y - camera.center.y) * camera.pixelsPerUnit};
    }
}

// Everything one frame draws, in order: clear, world sprites (back to front),
// then the UI (back to front). Built by RenderSystem into reused buffers.
struct DrawList {
    Vec2 screenSize;
    Color clearColor{0, 0, 0, 1};
    CameraView camera;
    std::vector<SpriteDraw> sprites;
    std::vector<ParticleQuad> particles;
    std::vector<UiDraw> ui;
    // The main camera's enabled image effects, in component order: they rework
    // the world's image before the UI is drawn over it.
    std::vector<ImageEffect*> effects;

    void Clear() {  // keeps the capacity: no allocation in steady frames
        sprites.clear();
        particles.clear();
        ui.clear();
        effects.clear();
        camera = {};
    }
};

}  // namespace bv
