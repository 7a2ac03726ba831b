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
    // 30 frames of 55 ms are 1.65 s: the frame count closes the window.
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

TEST(RenderScale, AFastWindowLastsASecondSoOneLongFrameInItDoesNotCount) {
    RenderScale scale;
    // At 50 frames a second a window is 50 frames, not 30.
    EXPECT_EQ(Feed(scale, 49, 20), 0);
    EXPECT_DOUBLE_EQ(scale.averageMs(), 0);
    EXPECT_FALSE(scale.AddFrame(20));
    EXPECT_DOUBLE_EQ(scale.averageMs(), 20);
    // A shader compiled now and then: one 200 ms frame a second.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(scale.AddFrame(200));
        EXPECT_EQ(Feed(scale, 50, 1000.0 / 60), 0);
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
