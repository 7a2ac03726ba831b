#pragma once

namespace bv {

// A rectangle of whole pixels in a window's drawable, origin top-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool IsEmpty() const { return width < 1 || height < 1; }
    constexpr bool operator==(const PixelRect&) const = default;
};

}  // namespace bv
