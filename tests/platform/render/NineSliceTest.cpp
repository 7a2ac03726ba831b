#include "platform/render/NineSlice.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

// A 600 x 260 button with 60-pixel corners, a sprite whose uv border is 0.1.
TEST(NineSlice, CornersKeepTheirSizeAndUvWhileEdgesAndTheMiddleStretch) {
    const Vec2 quad[4] = {{100, 50}, {700, 50}, {700, 310}, {100, 310}};
    SlicedQuad out[9];
    ASSERT_EQ(NineSlice(quad, {60, 60}, {0.2f, 0.4f, 0.6f, 0.8f}, {0.1f, 0.1f}, out), 9);
    // Row by row, left to right.
    ExpectNear(out[0].corners[0], {100, 50});
    ExpectNear(out[0].corners[2], {160, 110});
    EXPECT_EQ(out[0].uv.xMax, 0.3f);
    EXPECT_EQ(out[0].uv.yMax, 0.5f);
    ExpectNear(out[1].corners[0], {160, 50});  // the top edge stretches across
    ExpectNear(out[1].corners[2], {640, 110});
    ExpectNear(out[4].corners[0], {160, 110});  // the middle, both ways
    ExpectNear(out[4].corners[2], {640, 250});
    EXPECT_NEAR(out[4].uv.xMin, 0.3f, 1e-6f);
    EXPECT_NEAR(out[4].uv.yMax, 0.7f, 1e-6f);
    ExpectNear(out[8].corners[0], {640, 250});  // the bottom-right corner
    ExpectNear(out[8].corners[2], {700, 310});
    EXPECT_EQ(out[8].uv.xMax, 0.6f);
    EXPECT_EQ(out[8].uv.yMax, 0.8f);
}

TEST(NineSlice, BordersMeetInTheMiddleOfAQuadTooSmallForThem) {
    struct Case {
        Vec2 size;
        int pieces;
        float cornerWidth, cornerUv;
    };
    const Case cases[] = {
        // Narrower than two borders: no middle column, and each corner shows
        // the outer 50 of the border's 60 in the sprite.
        {{100, 300}, 6, 50, 0.1f * 50 / 60},
        {{100, 100}, 4, 50, 0.1f * 50 / 60},  // only the corners
        {{200, 300}, 9, 60, 0.1f},            // room for all nine
    };
    for (const Case& c : cases) {
        const Vec2 quad[4] = {{0, 0}, {c.size.x, 0}, c.size, {0, c.size.y}};
        SlicedQuad out[9];
        ASSERT_EQ(NineSlice(quad, {60, 60}, {0, 0, 1, 1}, {0.1f, 0.1f}, out), c.pieces)
            << c.size.x << "x" << c.size.y;
        EXPECT_NEAR(out[0].corners[1].x, c.cornerWidth, 1e-4f);
        EXPECT_NEAR(out[0].uv.xMax, c.cornerUv, 1e-6f);
        ExpectNear(out[c.pieces - 1].corners[2], c.size);  // the whole quad is covered
    }
}

TEST(NineSlice, ATurnedQuadIsCutAlongItsOwnSides) {
    // 200 x 100, turned a quarter: its top edge runs down the screen.
    const Vec2 quad[4] = {{0, 0}, {0, 200}, {-100, 200}, {-100, 0}};
    SlicedQuad out[9];
    ASSERT_EQ(NineSlice(quad, {20, 20}, {0, 0, 1, 1}, {0.1f, 0.1f}, out), 9);
    ExpectNear(out[0].corners[1], {0, 20});
    ExpectNear(out[0].corners[3], {-20, 0});
    ExpectNear(out[8].corners[2], {-100, 200});
}

}  // namespace
}  // namespace bv
