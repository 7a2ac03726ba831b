/*
 * Checks the rasterizer and the null backend by reading single bytes of an RGB buffer. Canvas owns
 * the pixels that a FlatRasterizer draws into, while the backend test renders a DrawList and
 * copies rectangles out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/FlatRasterizer.h"
#include "platform/render/NullRenderBackend.h"

namespace {

using bv::Color;
using bv::Vec2;

struct Canvas {
    explicit Canvas(int w, int h) : width(w), rgb(static_cast<std::size_t>(w) * h * 3) {}
    // Points at the red byte of a pixel, with green and blue following; x and y must lie inside
    // the canvas.
    const std::uint8_t* At(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }
    int width;
    std::vector<std::uint8_t> rgb;
};

TEST(FlatRasterizer, FillsPixelsWhoseCentresAreInsideARotatedQuad) {
    Canvas c(20, 20);
    bv::FlatRasterizer r(0, 0, 20, 20, c.rgb);
    r.Clear({0, 0, 0, 1});
    // A diamond (a square turned 45 degrees) around (10, 10).
    const Vec2 diamond[4] = {{10, 2}, {18, 10}, {10, 18}, {2, 10}};
    r.FillQuad(diamond, {1, 1, 1, 1});
    EXPECT_EQ(c.At(10, 10)[0], 255);
    // The pixel's centre (10.5, 3.5) is 0.5 + 6.5 = 7 from (10, 10) in summed x and y, within the
    // diamond's 8; pixel (3, 3) gives 13.
    EXPECT_EQ(c.At(10, 3)[0], 255);
    EXPECT_EQ(c.At(3, 3)[0], 0) << "outside the diamond, inside its bounds";
    EXPECT_EQ(c.At(17, 17)[0], 0);
}

TEST(FlatRasterizer, BlendsByAlphaAndClipsToItsWindow) {
    Canvas c(4, 4);
    // The window is the screen's pixels (10..13, 20..23).
    bv::FlatRasterizer r(10, 20, 4, 4, c.rgb);
    r.Clear({0, 0, 0, 1});
    const Vec2 big[4] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    r.FillQuad(big, {1, 0.5f, 0, 0.5f});
    // Half of 255 is 127.5, rounded to 128; green is 0.5 x 0.5 x 255 = 63.75, rounded to 64.
    EXPECT_EQ(c.At(0, 0)[0], 128);
    EXPECT_EQ(c.At(3, 3)[1], 64);
    EXPECT_EQ(c.At(3, 3)[2], 0);
}

TEST(NullRenderBackend, ReadsBackOnlyRectanglesOfTheLastFrameInsideTheScreen) {
    bv::NullRenderBackend backend;
    std::vector<std::uint8_t> rgb(4 * 4 * 3);
    EXPECT_FALSE(backend.ReadPixels(0, 0, 4, 4, rgb)) << "nothing rendered yet";
    bv::DrawList frame;
    frame.screenSize = {8, 6};
    frame.clearColor = {0, 1, 0, 1};
    backend.Render(frame);
    // Ends exactly at the screen's edges, 4 + 4 = 8 and 2 + 4 = 6, which still counts as inside.
    EXPECT_TRUE(backend.ReadPixels(4, 2, 4, 4, rgb));
    EXPECT_EQ(rgb[1], 255);
    EXPECT_FALSE(backend.ReadPixels(5, 2, 4, 4, rgb)) << "past the right edge";
    EXPECT_FALSE(backend.ReadPixels(0, -1, 4, 4, rgb)) << "above the screen";
    EXPECT_FALSE(backend.ReadPixels(0, 0, 3, 4, rgb)) << "buffer of another size";
}

}  // namespace
