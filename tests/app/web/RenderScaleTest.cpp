#include "app/web/RenderScale.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

// Feeds `frames` frames of `ms` each; returns how many of them dropped the scale.
int Feed(RenderScale& scale, int frames, double ms) {
    int drops = 0;
    for (int i = 0; i < frames; ++i) {
        drops += scale.AddFrame(ms) ? 1 : 0;
    }
    return drops;
}

TEST(RenderScale, SlowWindowsLowerTheScaleInStepsDownToTheMinimum) {
    RenderScale scale;
    EXPECT_EQ(Feed(scale, RenderScale::kWindowFrames - 1, 55), 0);
    EXPECT_DOUBLE_EQ(scale.scale(), 1);
    EXPECT_TRUE(scale.AddFrame(55));  // the window is full: it decides
    EXPECT_DOUBLE_EQ(scale.scale(), 0.75);
    EXPECT_DOUBLE_EQ(scale.averageMs(), 55);
    // The next window is measured at the new scale before another step.
    EXPECT_EQ(Feed(scale, RenderScale::kWindowFrames - 1, 55), 0);
    EXPECT_TRUE(scale.AddFrame(55));
    EXPECT_DOUBLE_EQ(scale.scale(), 0.5625);
    EXPECT_EQ(Feed(scale, RenderScale::kWindowFrames, 55), 1);
    EXPECT_DOUBLE_EQ(scale.scale(), 0.5);
    EXPECT_EQ(Feed(scale, RenderScale::kWindowFrames * 4, 55), 0);
    EXPECT_DOUBLE_EQ(scale.scale(), 0.5);
}

TEST(RenderScale, SmoothFramesAndSingleLongOnesKeepTheFullResolution) {
    RenderScale scale;
    EXPECT_EQ(Feed(scale, RenderScale::kWindowFrames * 10, 1000.0 / 60), 0);
    // A shader compiled now and then: one 200 ms frame a window.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Feed(scale, RenderScale::kWindowFrames - 1, 1000.0 / 60), 0);
        EXPECT_FALSE(scale.AddFrame(200));
    }
    // A tab back from the background: its gap is no frame at all.
    EXPECT_EQ(Feed(scale, RenderScale::kWindowFrames * 2, 30000), 0);
    EXPECT_DOUBLE_EQ(scale.scale(), 1);
}

TEST(RenderScale, ABackingSideIsTheCssSideAtTheRatioAndScaleWithinTheGlLimit) {
    struct Case {
        double css, ratio, scale;
        int maximum, expected;
    };
    const Case cases[] = {
        {360, 3, 1, 4096, 1080},  {360, 3, 0.75, 4096, 810}, {640, 3, 0.5, 4096, 960},
        {1440, 3, 1, 4096, 4096}, {0, 3, 1, 4096, 1},        {360, 2.625, 1, 4096, 945},
        {360, 3, 1, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderScale::BackingSide(c.css, c.ratio, c.scale, c.maximum), c.expected)
            << c.css << " x " << c.ratio << " x " << c.scale;
    }
}

}  // namespace
}  // namespace bv
