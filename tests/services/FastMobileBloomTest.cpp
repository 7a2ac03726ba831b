/*
 * Checks the bloom effect in three layers: the arithmetic of its chain of image sizes, the passes
 * it issues to a recording image backend, and its use by the render system on a real camera.
 * PlanChain decides the sizes, and OnRenderImage or OnAddToImage then walks them, each pass
 * reading the image written before it. The recorder keeps each frame's blits, borrowed images and
 * parameters, so the tests can follow that path and see that images are returned. Frames must be
 * bracketed by BeginFrame and EndFrame, and the records are read after the latter.
 */
#include "content/Sprites.h"
#include "services/FastMobileBloom.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/loop/Engine.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RecordingImageEffects.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "support/ScreenSizeScope.h"

namespace bv {
namespace {

using Size = FastMobileBloom::Size;

}  // namespace
// GoogleTest finds this by argument-dependent lookup in the namespace of Size's enclosing class.
// The unnamed namespace is closed around it because a function in there would not be found that
// way, and failures would print raw bytes.
void PrintTo(const FastMobileBloom::Size& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}
namespace {

// The chain's array has a fixed capacity; only its first count entries belong to the plan.
std::vector<Size> Sizes(const FastMobileBloom::Chain& c) {
    return {c.sizes.begin(), c.sizes.begin() + c.count};
}

// With n iterations there are n - 1 halvings and as many doublings, so 2(n - 1) + 1 sizes. Zero
// and negative iterations are treated as one.
TEST(FastMobileBloom, ChainHalvesFromTheQuarterImageAndDoublesBack) {
    struct Case {
        int w, h, iterations;
        std::vector<Size> expected;
    };
    // For three iterations width 1080 gives 270, 135 and 67, then 134 and 268. From 8 it gives 2,
    // then 1, then 1 again since a half is raised to one pixel; on the way up, doubling 1 is held
    // to the mirrored 1 before the last step returns to 2.
    const Case cases[] = {
        {1080, 1920, 2, {{270, 480}, {135, 240}, {270, 480}}},
        // Halving rounds down, so the way up does not return to the exact sizes.
        {1080, 1920, 3, {{270, 480}, {135, 240}, {67, 120}, {134, 240}, {268, 480}}},
        {1080, 1920, 1, {{270, 480}}},
        {1080, 1920, 0, {{270, 480}}},
        {1080, 1920, -5, {{270, 480}}},
        {541, 961, 2, {{135, 240}, {67, 120}, {134, 240}}},
        // Tiny frames: halvings stop at one pixel, doublings at the level mirrored.
        {4, 4, 3, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {8, 1920, 3, {{2, 480}, {1, 240}, {1, 120}, {1, 240}, {2, 480}}},
        {4, 40, 3, {{1, 10}, {1, 5}, {1, 2}, {1, 4}, {1, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " iterations " << c.iterations);
        EXPECT_EQ(Sizes(FastMobileBloom::PlanChain(c.w, c.h, c.iterations)), c.expected);
    }
}

// A side below 4 has a quarter of zero pixels, so one short side is enough to give an empty chain.
// Negative sides are refused as well.
TEST(FastMobileBloom, FramesTooSmallToReduceHaveNoChain) {
    for (Size s : {Size{0, 0}, Size{3, 1920}, Size{1080, 3}, Size{1, 1}, Size{-8, 100}}) {
        EXPECT_EQ(FastMobileBloom::PlanChain(s.width, s.height, 2).count, 0)
            << s.width << "x" << s.height;
    }
}

TEST(FastMobileBloom, NoSizeIsEverZeroOrClimbsAboveItsMirror) {
    const int widths[] = {4, 5, 7, 16, 33, 540, 1080, 1081, 4096, 16384};
    const int heights[] = {4, 9, 960, 1920, 1921};
    for (int w : widths) {
        for (int h : heights) {
            // The values go up to and past the cap, and the last would overflow the size array by
            // far if it were not limited.
            for (int iterations : {1, 2, 5, 12, 16, 17, 1000, 1 << 30}) {
                const FastMobileBloom::Chain c = FastMobileBloom::PlanChain(w, h, iterations);
                const int steps = std::min(iterations, FastMobileBloom::kMaxIterations) - 1;
                // Asserted before the loop, as count bounds the reads from the array.
                ASSERT_EQ(c.count, 2 * steps + 1) << w << "x" << h << " it " << iterations;
                for (int i = 0; i < c.count; ++i) {
                    const Size s = c.sizes[static_cast<std::size_t>(i)];
                    ASSERT_GE(s.width, 1) << w << "x" << h << " it " << iterations << " #" << i;
                    ASSERT_GE(s.height, 1) << w << "x" << h << " it " << iterations << " #" << i;
                    if (i > steps) {
                        // Sizes mirror around the smallest one, at index steps. With steps = 2
                        // there are five sizes, and index 3 is held to index 1, index 4 to index
                        // 0.
                        const Size mirror = c.sizes[static_cast<std::size_t>(2 * steps - i)];
                        ASSERT_LE(s.width, mirror.width);
                        ASSERT_LE(s.height, mirror.height);
                    }
                }
            }
        }
    }
}

class BloomPasses : public ::testing::Test {
  protected:
    BloomPasses() {
        bloom.fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));
    }
    // Plays one frame: the world image is the source and the output the target. EndFrame's result
    // is the number of borrowed images not given back.
    void Run(int w, int h) {
        const RenderTexture world = gpu.BeginFrame(w, h);
        bloom.OnRenderImage(world, gpu.output(), gpu);
        leaks = gpu.EndFrame();
    }
    static Size SizeOf(RenderTexture t) { return {t.width, t.height}; }

    FastMobileBloom bloom;
    RecordingImageEffects gpu;
    // Starts at -1 so that a test that never called Run cannot pass a check for 0.
    int leaks = -1;
};

TEST_F(BloomPasses, DefaultsRunThresholdBlurDownBlurUpAndCombineWithTheLastImage) {
    bloom.threshold = 0.4f;
    bloom.intensity = 1.5f;
    bloom.blurSize = 2.0f;
    Run(1080, 1920);
    const auto& b = gpu.blits();
    // The default of two iterations gives three sizes: one threshold pass, one blur down and one
    // blur up, then the combine pass.
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].pass, 0);
    EXPECT_EQ(SizeOf(b[0].source), (Size{1080, 1920}));
    EXPECT_EQ(SizeOf(b[0].destination), (Size{270, 480}));
    EXPECT_EQ(b[1].pass, 1);
    EXPECT_EQ(b[1].source, b[0].destination);
    EXPECT_EQ(SizeOf(b[1].destination), (Size{135, 240}));
    EXPECT_EQ(b[2].pass, 2);
    EXPECT_EQ(b[2].source, b[1].destination);
    EXPECT_EQ(SizeOf(b[2].destination), (Size{270, 480}));
    EXPECT_EQ(b[3].pass, 3);
    // The combine pass reads the untouched frame as its source and takes the glow through
    // _BloomTex, checked below to be the last image of the chain.
    EXPECT_EQ(b[3].source, b[0].source);
    EXPECT_TRUE(b[3].destination.IsOutput());

    // The three passes that write chain images each get the blur size; the combine pass is not
    // part of this check.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(b[static_cast<std::size_t>(i)].Find("_Spread"), nullptr);
        EXPECT_FLOAT_EQ(b[static_cast<std::size_t>(i)].Find("_Spread")->vector.x, 2.0f);
    }
    const auto* params = b[0].Find("_ThresholdParams");
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->vector, (Vec4{1, -0.4f, 0, 0}));
    ASSERT_NE(b[3].Find("_BloomTex"), nullptr);
    EXPECT_EQ(b[3].Find("_BloomTex")->texture, b[2].destination);
    EXPECT_FLOAT_EQ(b[3].Find("_BloomIntensity")->vector.x, 1.5f);

    // Every image was borrowed for this frame, emptied before use and given back.
    EXPECT_EQ(gpu.borrowed().size(), 3u);
    EXPECT_EQ(gpu.discarded().size(), 3u);
    EXPECT_EQ(leaks, 0);
    EXPECT_EQ(gpu.staleUses(), 0);
    EXPECT_EQ(gpu.zeroSizeRequests(), 0);
}

TEST_F(BloomPasses, OneIterationRunsOnlyThresholdAndCombineOnTheQuarterImage) {
    bloom.blurIterations = 1;
    Run(1080, 1920);
    const auto& b = gpu.blits();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].pass, 0);
    EXPECT_EQ(b[1].pass, 3);
    // With no blur between them, the combine pass takes the threshold's image directly.
    EXPECT_EQ(b[1].Find("_BloomTex")->texture, b[0].destination);
    EXPECT_EQ(SizeOf(b[0].destination), (Size{270, 480}));
    EXPECT_EQ(leaks, 0);
}

TEST_F(BloomPasses, ManyIterationsOnATinyFrameNeverAskForAnEmptyImage) {
    bloom.blurIterations = 40;
    Run(5, 9);
    // The 40 iterations are cut to the cap k: one threshold pass, 2(k - 1) blurs and one combine
    // pass make 2k. The quarter of 5 x 9 is already only 1 x 2, so nearly every halving meets the
    // one-pixel limit.
    EXPECT_EQ(gpu.blits().size(), 2u * FastMobileBloom::kMaxIterations);
    EXPECT_EQ(gpu.zeroSizeRequests(), 0);
    EXPECT_EQ(leaks, 0);
    EXPECT_EQ(gpu.staleUses(), 0);
}

TEST_F(BloomPasses, FrameTooSmallOrNoMaterialPassesThroughUnchanged) {
    Run(3, 3);
    ASSERT_EQ(gpu.blits().size(), 1u);
    // The frame still has to reach the output, so a plain copy is made even when there is no
    // bloom.
    EXPECT_TRUE(gpu.blits()[0].copy);
    EXPECT_TRUE(gpu.blits()[0].destination.IsOutput());
    EXPECT_TRUE(gpu.borrowed().empty());

    bloom.fastBloomMaterial.reset();
    Run(1080, 1920);
    ASSERT_EQ(gpu.blits().size(), 1u);
    EXPECT_TRUE(gpu.blits()[0].copy);
    EXPECT_TRUE(gpu.borrowed().empty());
}

// Alone on the camera the glow can work from a redraw of the world: the
// redraw stands in for the threshold pass's reduction, the first halving
// applies the threshold, and the last image, times the intensity, is added
// onto the frame within the chain's reach.
TEST_F(BloomPasses, FromARedrawTheFirstHalvingThresholdsAndTheGlowIsAddedOntoTheFrame) {
    using Kind = RecordingImageEffects::BlitRecord::Kind;
    // A marker outside the range of pass numbers, for the record that has no pass to compare.
    constexpr int kRedraw = -1;
    struct Case {
        int iterations;
        std::vector<int> passes;  // kRedraw for the redraw
        std::vector<Size> sizes;  // each record's destination; the last is the output
    };
    // With three iterations the chain has five sizes, filled by the redraw and four blits, and the
    // add makes six records. With one iteration the chain has a single size, yet two images of it
    // are needed, as the threshold pass cannot write the image it reads.
    const Case cases[] = {
        {2, {kRedraw, 4, 2, 5}, {{270, 480}, {135, 240}, {270, 480}, {1080, 1920}}},
        // No halving: the threshold still runs, at the quarter size.
        {1, {kRedraw, 4, 5}, {{270, 480}, {270, 480}, {1080, 1920}}},
        {3,
         {kRedraw, 4, 1, 2, 2, 5},
         {{270, 480}, {135, 240}, {67, 120}, {134, 240}, {268, 480}, {1080, 1920}}},
    };
    bloom.threshold = 0.4f;
    bloom.intensity = 1.5f;
    // Lets the recorder offer a redraw of the world, which this path needs as its first image.
    gpu.redraws = true;
    ASSERT_TRUE(bloom.CanAddToImage());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "iterations " << c.iterations);
        bloom.blurIterations = c.iterations;
        gpu.BeginFrame(1080, 1920);
        bloom.OnAddToImage(gpu.output(), gpu);
        leaks = gpu.EndFrame();
        const auto& b = gpu.blits();
        ASSERT_EQ(b.size(), c.passes.size());
        for (std::size_t i = 0; i < b.size(); ++i) {
            const bool redraw = c.passes[i] == kRedraw;
            EXPECT_EQ(b[i].kind,
                      redraw ? Kind::Redraw : (i + 1 == b.size() ? Kind::Add : Kind::Blit));
            if (!redraw) {
                EXPECT_EQ(b[i].pass, c.passes[i]) << i;
                // The first record is the redraw, so i - 1 is valid here. Each later pass must
                // read exactly what the one before it wrote.
                EXPECT_EQ(b[i].source, b[i - 1].destination) << i;
            }
            EXPECT_EQ(SizeOf(b[i].destination), c.sizes[i]) << i;
        }
        EXPECT_TRUE(b.back().destination.IsOutput());
        EXPECT_EQ(b[1].Find("_ThresholdParams")->vector, (Vec4{1, -0.4f, 0, 0}));
        EXPECT_FLOAT_EQ(b.back().Find("_BloomIntensity")->vector.x, 1.5f);
        // The expected reach is computed from the same plan, frame size and blur size, so it
        // follows the iterations of each case.
        EXPECT_FLOAT_EQ(b.back().reach,
                        FastMobileBloom::Reach(FastMobileBloom::PlanChain(1080, 1920, c.iterations),
                                               {1080, 1920}, bloom.blurSize));
        EXPECT_EQ(gpu.discarded().size(), gpu.borrowed().size());
        EXPECT_EQ(leaks, 0);
    }
    EXPECT_EQ(gpu.staleUses(), 0);

    // Too small to reduce, or no material: nothing is added and nothing borrowed.
    gpu.BeginFrame(3, 3);
    bloom.OnAddToImage(gpu.output(), gpu);
    EXPECT_EQ(gpu.EndFrame(), 0);
    EXPECT_TRUE(gpu.blits().empty());
    bloom.fastBloomMaterial.reset();
    gpu.BeginFrame(1080, 1920);
    bloom.OnAddToImage(gpu.output(), gpu);
    EXPECT_EQ(gpu.EndFrame(), 0);
    EXPECT_TRUE(gpu.blits().empty());
    EXPECT_TRUE(gpu.borrowed().empty());
}

TEST(FastMobileBloomOnCamera, RunsEveryFrameWhileEnabledThroughTheRenderSystem) {
    // The quarter of a 540 wide screen is 135, which shows below that the render system hands the
    // effect the real frame size.
    const test::ScreenSizeScope screen({540, 960});
    Engine engine;
    NullRenderBackend backend;
    RenderSystem render{engine, backend, GameSprites()};
    GameObject* cameraObject = engine.scene().CreateObject("Main Camera");
    Camera::SetMain(cameraObject->AddComponent<Camera>());
    auto* bloom = cameraObject->AddComponent<FastMobileBloom>();
    bloom->fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));

    engine.Frame(FrameNanos(60));
    ASSERT_EQ(backend.imageEffects().blits().size(), 4u);
    EXPECT_EQ(backend.imageEffects().blits()[0].destination.width, 135);
    EXPECT_EQ(backend.imageEffects().leakedImages(), 0);

    bloom->SetEnabled(false);
    engine.Frame(FrameNanos(60));
    // A disabled bloom costs no pass at all, not even a copy.
    EXPECT_TRUE(backend.imageEffects().blits().empty());

    // A bloom on another object is not the camera's.
    engine.scene().CreateObject("Elsewhere")->AddComponent<FastMobileBloom>();
    engine.Frame(FrameNanos(60));
    EXPECT_TRUE(backend.imageEffects().blits().empty());
}

}  // namespace
}  // namespace bv
