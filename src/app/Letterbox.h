#pragma once
#include <optional>

#include "platform/Math.h"
#include "platform/render/PixelRect.h"

namespace bv {

// The game is portrait, authored at 1080 x 1920. In a window of another shape
// it is shown at that aspect, as large as fits and centred, with bars on the
// other sides: the lane stays in the middle and the UI keeps its layout.
struct Letterbox {
    static constexpr int kAspectWidth = 9;
    static constexpr int kAspectHeight = 16;

    // The game's viewport in a drawable of the given size (empty for an empty
    // drawable). Whole pixels; a drawable within a pixel of the aspect is
    // used whole.
    static PixelRect Fit(int drawableWidth, int drawableHeight);

    // Where a point in window coordinates (what SDL reports for the mouse)
    // lands on the game's screen, in the game's screen pixels; nothing when
    // it falls on a bar. `drawable` may be larger than `window` (high DPI).
    static std::optional<Vec2> WindowToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize,
                                              const PixelRect& viewport, Vec2 screenSize);
};

}  // namespace bv
