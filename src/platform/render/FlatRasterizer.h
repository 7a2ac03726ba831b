#pragma once
#include <cstdint>
#include <span>

#include "platform/Math.h"
#include "platform/render/DrawList.h"

namespace bv {

// Paints draws in flat colours into an RGB window of the screen: quads are
// filled with their colour (alpha blended over what is below), sprites'
// pictures are not sampled, and each character of a text is a solid block of
// its advance. The null backend uses it so that a headless read-back is a
// real, deterministic picture of what the frame drew: backgrounds, sprites in
// their places and colours, and where every label's text stands.
class FlatRasterizer {
  public:
    // The window is the screen rectangle (x, y, width, height) in pixels,
    // origin top-left; `rgb` holds width * height * 3 bytes, rows from the top.
    FlatRasterizer(int x, int y, int width, int height, std::span<std::uint8_t> rgb);

    void Clear(Color color);
    // A convex quad with corners in screen pixels, in either winding. A pixel
    // is covered when its centre is inside.
    void FillQuad(const Vec2 (&corners)[4], Color color);
    // A world sprite or a particle system's particles, seen through `camera`
    // on a screen of `screenSize` pixels.
    void FillWorld(const SpriteDraw& draw, std::span<const ParticleQuad> particles,
                   const CameraView& camera, Vec2 screenSize);
    // A UI quad, or a text as blocks set in its rectangle by its alignment.
    void FillUi(const UiDraw& draw);

  private:
    void FillWorldQuad(Vec2 worldCenter, Vec2 worldSize, float degrees, Color color,
                       const CameraView& camera, Vec2 screenSize);
    void FillText(const UiDraw& draw);
    // Pixels x0 .. x1 - 1 of a screen row inside the window.
    void FillSpan(int screenY, int x0, int x1, Color color);

    int _x, _y, _width, _height;
    std::span<std::uint8_t> _rgb;
};

}  // namespace bv
