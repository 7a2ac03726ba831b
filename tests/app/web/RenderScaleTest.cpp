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

// Judged from the first frame: the start-up's warm-up has its own test.
RenderScale Started() {
    RenderScale::Config config;
    config.warmUpMs = 0;
    return RenderScale(config);
}

TEST(RenderScale, SlowWindowsLowerTheScaleInStepsDownToTheMinimum) {
    RenderScale scale = Started();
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
    EXPECT_EQ(Feed(scale, RenderScale::kWindowFrames * 3, 55), 3);
    EXPECT_DOUBLE_EQ(scale.scale(), 0.25) << "0.42, 0.32, then the floor";
    EXPECT_EQ(Feed(scale, RenderScale::kWindowFrames * 4, 55), 0);
    EXPECT_DOUBLE_EQ(scale.scale(), 0.25);
}

// Frames that mostly keep up but often miss a refresh average under the slow
// mark (every fourth frame shown twice averages 21 ms) yet stutter: more than
// one late frame in ten is slow. One in twenty is not.
TEST(RenderScale, FramesOftenARefreshLateAreSlowThoughTheirAverageIsNot) {
    const double frame = 1000.0 / 60;
    struct Case {
        int every;  // one frame in `every` is a refresh late
        bool drops;
    };
    for (const Case c : {Case{4, true}, Case{9, true}, Case{20, false}}) {
        RenderScale scale = Started();
        int drops = 0;
        for (int i = 0; i < 120; ++i) {
            drops += scale.AddFrame(i % c.every == 0 ? 2 * frame : frame) ? 1 : 0;
        }
        EXPECT_LT(scale.averageMs(), frame * 1.5) << c.every;
        EXPECT_EQ(drops > 0, c.drops) << "one late frame in " << c.every;
    }
}

TEST(RenderScale, AFastWindowLastsASecondSoOneLongFrameInItDoesNotCount) {
    RenderScale scale = Started();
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

TEST(RenderScale, TheStartUpsFramesAreNotJudged) {
    RenderScale scale;
    // Three seconds of slow frames while the game loads change nothing.
    EXPECT_EQ(Feed(scale, 30, 100), 0);
    EXPECT_DOUBLE_EQ(scale.scale(), 1);
    EXPECT_DOUBLE_EQ(scale.averageMs(), 0);
    // Slow frames after it are.
    EXPECT_EQ(Feed(scale, RenderScale::kWindowFrames, 100), 1);
    EXPECT_DOUBLE_EQ(scale.scale(), 0.75);
}

TEST(RenderScale, NeverBelowOnePixelForEachCssPixel) {
    struct Case {
        double ratio, lowest;
    };
    for (const Case c :
         {Case{1, 1}, Case{1.5, 1 / 1.5}, Case{2, 0.5}, Case{3, 1 / 3.0}, Case{5, 0.25}}) {
        RenderScale scale = Started();
        scale.SetPixelRatio(c.ratio);
        Feed(scale, RenderScale::kWindowFrames * 10, 200);
        EXPECT_NEAR(scale.scale(), c.lowest, 1e-9) << c.ratio;
    }
    // A ratio that grows under a lowered scale (the page moved to another
    // screen) keeps it; one that shrinks raises it to the new floor.
    RenderScale scale = Started();
    scale.SetPixelRatio(3);
    Feed(scale, RenderScale::kWindowFrames * 10, 200);
    scale.SetPixelRatio(1.25);
    EXPECT_DOUBLE_EQ(scale.scale(), 0.8);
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
