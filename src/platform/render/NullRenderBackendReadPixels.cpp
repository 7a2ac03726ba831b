// NullRenderBackend: reading a recorded frame back as a picture.
#include "platform/render/FlatRasterizer.h"
#include "platform/render/NullRenderBackend.h"

namespace bv {

// Fails without touching `rgb` before the first Render, when the window is empty or leaves the
// screen, or when the buffer is not exactly three bytes per pixel (24 for 4 by 2).
bool NullRenderBackend::ReadPixels(int x, int y, int width, int height,
                                   std::span<std::uint8_t> rgb) {
    const auto screenWidth = static_cast<int>(_screen.x);
    const auto screenHeight = static_cast<int>(_screen.y);
    if (_frames == 0 || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > screenWidth ||
        y + height > screenHeight ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        return false;
    }
    FlatRasterizer raster(x, y, width, height, rgb);
    raster.Clear(_clear);
    // Without a camera the world is left out, but the background and UI are still painted, UI last
    // so it covers the world.
    if (_camera.present) {
        for (const SpriteDraw& d : _sprites) {
            raster.FillWorld(d, _particles, _camera, _screen);
        }
    }
    for (std::size_t i = 0; i < _uiCount; ++i) {
        raster.FillUi(_ui[i].draw);
    }
    return true;
}

}  // namespace bv
