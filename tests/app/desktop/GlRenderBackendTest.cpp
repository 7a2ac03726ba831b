#include "content/Sprites.h"
#include "platform/render/gl/GlRenderBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/BuiltinShaders.h"
#include "platform/render/DrawList.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/ImageEffectContext.h"
#include "platform/render/Material.h"
#include "platform/render/Picture.h"
#include "platform/text/TextMetrics.h"
#include "services/FastMobileBloom.h"
#include "support/AllocCounter.h"
#include "support/GlTestWindow.h"

namespace bv {
namespace {

using test::GlTestWindow;
using test::Rgb;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};

// 540 x 960 with the camera at the origin showing 16 units of height: 60
// pixels a unit, world (0, 0) at pixel (270, 480).
DrawList World() {
    DrawList list;
    list.screenSize = {540, 960};
    list.clearColor = {0, 0, 1, 1};
    list.camera.present = true;
    list.camera.orthographicSize = 8;
    list.camera.pixelsPerUnit = 60;
    return list;
}

SpriteDraw Plain(Vec2 center, Vec2 size, Color color, float rotation = 0) {
    SpriteDraw d;
    d.center = center;
    d.size = size;
    d.color = color;
    d.rotation = rotation;
    return d;
}

UiDraw TextAt(std::string_view text, Rect area, float size, TextAnchor alignment) {
    UiDraw d;
    d.kind = UiDraw::Kind::Text;
    d.text = text;
    d.fontSize = size;
    d.alignment = alignment;
    d.corners[0] = {area.xMin, area.yMin};
    d.corners[1] = {area.xMax, area.yMin};
    d.corners[2] = {area.xMax, area.yMax};
    d.corners[3] = {area.xMin, area.yMax};
    return d;
}

class GlRender : public ::testing::TestWithParam<GlProfile> {
  protected:
    GlRender() : gl(540, 960, GetParam()) {}
    GlTestWindow gl;
};

TEST_P(GlRender, DrawsSpritesWhereTheCameraPutsThemInTheirColours) {
    BV_REQUIRE_GL(gl);
    DrawList list = World();
    list.sprites.push_back(Plain({0, 0}, {1, 1}, {1, 0, 0, 1}));
    // An atlas sprite, up and to the right: (2, 3) is pixel (390, 300).
    SpriteDraw square = Plain({2, 3}, {1, 1}, {0, 1, 0, 1});
    square.sprite = GameSprites().Find("Square");
    list.sprites.push_back(square);
    // Turned 90 degrees, a tall thin bar lies flat.
    list.sprites.push_back(Plain({0, -5}, {0.2f, 3}, {1, 0, 0, 1}, 90));
    gl.backend->Render(list);
    gl.Read();

    EXPECT_TRUE(gl.At(270, 480).Near(kRed));
    EXPECT_TRUE(gl.At(390, 300).Near(kGreen));
    EXPECT_TRUE(gl.At(10, 10).Near(kBlue));         // the camera's background
    EXPECT_TRUE(gl.At(270 + 50, 480).Near(kBlue));  // beyond the half-unit edge
    EXPECT_TRUE(gl.At(270 + 80, 780).Near(kRed));   // along the turned bar
    EXPECT_TRUE(gl.At(270, 780 - 20).Near(kBlue));  // not above it
    EXPECT_EQ(gl.backend->lastFrame().drawCalls, 1);
}

// A tall rounded box: stretched whole, its corners become long ovals that
// leave the edge just below the top empty; sliced, the corner keeps its
// radius and the edge is solid there, in nine quads.
TEST_P(GlRender, ASlicedSpriteKeepsItsCornersAtAnySize) {
    BV_REQUIRE_GL(gl);
    const struct {
        float sliceBorder;
        int quads;
        Rgb nearTheTop;
    } cases[] = {{0, 1, kBlue}, {0.375f, 9, kRed}};
    for (const auto& c : cases) {
        DrawList list = World();
        SpriteDraw box = Plain({0, 0}, {1.5f, 10}, {1, 0, 0, 1});
        box.sprite = GameSprites().Find("Obstacle");
        box.sliceBorder = c.sliceBorder;
        list.sprites.push_back(box);
        gl.backend->Render(list);
        gl.Read();
        // 0.05 in from the left edge, 0.3 below the top (5 units up).
        EXPECT_TRUE(gl.At(228, 198).Near(c.nearTheTop, 40)) << c.sliceBorder;
        EXPECT_TRUE(gl.At(270, 480).Near({219, 0, 0}, 24)) << c.sliceBorder;  // the middle
        EXPECT_EQ(gl.backend->lastFrame().quads, c.quads);
    }
}

TEST_P(GlRender, ParticlesAndLaterSpritesDrawOnTopWithAlpha) {
    BV_REQUIRE_GL(gl);
    DrawList list = World();
    list.sprites.push_back(Plain({0, 0}, {4, 4}, {1, 0, 0, 1}));
    SpriteDraw particles;
    particles.isParticles = true;
    particles.sprite = GameSprites().Find("Square");
    particles.firstParticle = 0;
    particles.particleCount = 2;
    list.particles.push_back({{-1, 0}, 0.5f, 0, {0, 1, 0, 1}});
    list.particles.push_back({{1, 0}, 0.5f, 0, {0, 1, 0, 0.5f}});
    list.sprites.push_back(particles);
    gl.backend->Render(list);
    gl.Read();
    EXPECT_TRUE(gl.At(270 - 60, 480).Near(kGreen));
    EXPECT_TRUE(gl.At(270 + 60, 480).Near({128, 128, 0}, 16));  // half over red
    EXPECT_TRUE(gl.At(270, 480).Near(kRed));
    // The opaque plain quad goes unblended, the particles blended after it.
    EXPECT_EQ(gl.backend->lastFrame().drawCalls, 2);
}

TEST_P(GlRender, TextIsDrawnWithTheMetricsTheLayoutMeasures) {
    BV_REQUIRE_GL(gl);
    DrawList list = World();
    list.camera.present = false;
    list.clearColor = {0, 0, 0, 1};
    const Rect area{100, 400, 500, 500};
    list.ui.push_back(TextAt("Brevanto", area, 64, TextAnchor::MiddleLeft));
    gl.backend->Render(list);
    gl.Read();

    int ink = 0, left = 9999, right = -1, outside = 0;
    for (int y = 0; y < gl.height; ++y) {
        for (int x = 0; x < gl.width; ++x) {
            if (gl.At(x, y).r < 128) {
                continue;
            }
            const bool inside = x >= area.xMin && x < area.xMax && y >= area.yMin && y < area.yMax;
            if (!inside) {
                ++outside;
                continue;
            }
            ++ink;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_GT(ink, 500);
    EXPECT_EQ(outside, 0);
    // The ink spans what the font's metrics say the text measures, to within
    // the side bearings of 'B' and 'o'.
    const float width = test::TestFont().Measure("Brevanto", 64).x;
    EXPECT_NEAR(left, 100, 8);
    EXPECT_NEAR(right, 100 + width, 8);
}

TEST_P(GlRender, TextLinesStackAndAlign) {
    BV_REQUIRE_GL(gl);
    DrawList list = World();
    list.camera.present = false;
    list.clearColor = {0, 0, 0, 1};
    list.ui.push_back(TextAt("IIII\nI", {0, 0, 540, 960}, 100, TextAnchor::LowerRight));
    gl.backend->Render(list);
    gl.Read();
    // Lower right: the single "I" of the last line ends at the right edge,
    // near the bottom; nothing is drawn in the upper half.
    int topInk = 0, lastLineRight = -1;
    const int bottomBand = 960 - static_cast<int>(test::TestFont().LineHeight(100));
    for (int y = 0; y < gl.height; ++y) {
        for (int x = 0; x < gl.width; ++x) {
            if (gl.At(x, y).r < 128) {
                continue;
            }
            topInk += y < 480;
            if (y > bottomBand) {
                lastLineRight = std::max(lastLineRight, x);
            }
        }
    }
    EXPECT_EQ(topInk, 0);
    EXPECT_GT(lastLineRight, 540 - 30);
}

// A picture made at run time draws in its own texture between atlas quads,
// and a new picture replaces the old one's pixels.
TEST_P(GlRender, RunTimePicturesDrawBetweenAtlasQuads) {
    BV_REQUIRE_GL(gl);
    auto picture = [](std::uint64_t serial, Rgb left, Rgb right) {
        auto p = std::make_shared<Picture>();
        p->width = 3;  // not a power of two
        p->height = 2;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const Rgb c = x == 0 ? left : right;
                for (int channel : {c.r, c.g, c.b, 255}) {
                    p->rgba.push_back(static_cast<std::uint8_t>(channel));
                }
            }
        }
        p->serial = serial;
        return p;
    };
    auto quad = [](Rect area, Color color) {
        UiDraw d;
        d.corners[0] = {area.xMin, area.yMin};
        d.corners[1] = {area.xMax, area.yMin};
        d.corners[2] = {area.xMax, area.yMax};
        d.corners[3] = {area.xMin, area.yMax};
        d.uv = {0, 0, 1, 1};
        d.color = color;
        return d;
    };
    DrawList list = World();
    list.camera.present = false;
    list.clearColor = {0, 0, 0, 1};
    const auto first = picture(9001, kRed, kGreen);
    list.ui.push_back(quad({0, 0, 540, 100}, {0, 0, 1, 1}));  // an atlas quad below
    UiDraw shown = quad({0, 200, 540, 560}, {1, 1, 1, 1});
    shown.picture = first.get();
    list.ui.push_back(shown);
    list.ui.push_back(quad({0, 500, 540, 960}, {0, 0, 1, 1}));  // and one over its foot
    gl.backend->Render(list);
    gl.Read();
    EXPECT_TRUE(gl.At(270, 50).Near(kBlue));
    EXPECT_TRUE(gl.At(40, 300).Near(kRed));     // the picture's left third
    EXPECT_TRUE(gl.At(500, 300).Near(kGreen));  // and its right
    EXPECT_TRUE(gl.At(500, 700).Near(kBlue));   // the later quad covers it

    const auto second = picture(9002, kGreen, kRed);
    list.ui[1].picture = second.get();
    gl.backend->Render(list);
    gl.Read();
    EXPECT_TRUE(gl.At(40, 300).Near(kGreen));
    EXPECT_TRUE(gl.At(500, 300).Near(kRed));
}

TEST_P(GlRender, BloomGlowsAroundBrightSpritesWithoutCreatingImagesEveryFrame) {
    BV_REQUIRE_GL(gl);
    FastMobileBloom bloom;
    bloom.fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));
    bloom.threshold = 0.5f;
    DrawList list = World();
    list.clearColor = {0, 0, 0, 1};
    list.sprites.push_back(Plain({0, 0}, {1, 1}, {1, 1, 1, 1}));
    list.sprites.push_back(Plain({0, 4}, {1, 1}, {0.4f, 0.4f, 0.4f, 1}));  // below threshold

    gl.backend->Render(list);
    gl.Read();
    EXPECT_EQ(gl.At(270 + 40, 480), kBlack);  // no effect: nothing beside the sprite

    list.effects.push_back(&bloom);
    gl.backend->Render(list);
    gl.Read();
    EXPECT_TRUE(gl.At(270, 480).Near({255, 255, 255}));
    const Rgb glow = gl.At(270 + 40, 480);  // 10 pixels outside the white square
    EXPECT_GT(glow.r, 8);
    EXPECT_EQ(glow.r, glow.b);
    EXPECT_EQ(gl.At(270 + 40, 480 - 240), kBlack);  // the dim one does not glow
    // From a redraw: the halving with the threshold, the doubling, the add.
    EXPECT_EQ(gl.backend->lastFrame().passes, 3);

    // A light surface that does not glow keeps its colour, even with the
    // camera's background under it; what glows over it still glows.
    list.clearColor = {0.85f, 0.95f, 0.86f, 1};
    SpriteDraw ground = Plain({0, 0}, {9, 16}, {0.72f, 0.89f, 0.78f, 1});
    ground.glows = false;
    list.sprites.insert(list.sprites.begin(), ground);
    gl.backend->Render(list);
    gl.Read();
    EXPECT_TRUE(gl.At(100, 100).Near({184, 227, 199}, 3)) << "the ground, far from the square";
    EXPECT_GT(gl.At(270 + 40, 480).r, 184 + 8) << "the white square's glow";
    list.sprites.erase(list.sprites.begin());
    list.clearColor = {0, 0, 0, 1};

    const int created = gl.backend->imagesCreated();
    for (int i = 0; i < 5; ++i) {
        gl.backend->Render(list);
    }
    EXPECT_EQ(gl.backend->imagesCreated(), created);
    EXPECT_EQ(gl.backend->lastFrame().leakedImages, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryContextKind, GlRender,
                         ::testing::Values(GlProfile::Es2, GlProfile::Core33, GlProfile::Legacy21),
                         [](const ::testing::TestParamInfo<GlProfile>& info) {
                             switch (info.param) {
                                 case GlProfile::Es2:
                                     return std::string("Es2");
                                 case GlProfile::Core33:
                                     return std::string("Core33");
                                 case GlProfile::Legacy21:
                                     return std::string("Legacy21");
                                 default:
                                     return std::string("Auto");
                             }
                         });

// How far two frames read back are apart: the largest difference of a
// channel, and how many channels differ by more than `threshold`.
struct PixelDifference {
    int worst = 0, over = 0;
};
PixelDifference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                        int threshold) {
    PixelDifference out;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int{a[i]} - int{b[i]});
        out.worst = std::max(out.worst, d);
        out.over += d > threshold ? 1 : 0;
    }
    return out;
}

// Opaque scenery (the backdrop, the path) is drawn without blending, flat
// quads without a texture read. The frame must be the one the blended way
// draws: the same colours up to the edges, and under the glow the same mask,
// so a light backdrop still does not glow. An alpha just under 1 takes the
// blended way while drawing the same bytes. At the reference size, where the
// atlas has no mip chain and textured scenery goes unblended too.
TEST(GlRenderOutput, UnblendedSceneryDrawsTheFrameTheBlendedWayDraws) {
    GlTestWindow gl(1080, 1920);
    BV_REQUIRE_GL(gl);
    FastMobileBloom bloom;
    bloom.fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));
    auto frame = [&](float alpha) {
        DrawList list = World();
        list.screenSize = {1080, 1920};
        list.camera.pixelsPerUnit = 120;
        SpriteDraw backdrop = Plain({0, 0}, {9, 16}, {0.9f, 0.9f, 0.85f, alpha});
        backdrop.sprite = GameSprites().Find("Background");
        backdrop.glows = false;
        list.sprites.push_back(backdrop);
        SpriteDraw path = Plain({0, 0}, {3, 16}, {0.8f, 0.8f, 0.9f, alpha});
        path.sprite = GameSprites().Find("Path");
        path.glows = false;
        list.sprites.push_back(path);
        SpriteDraw box = Plain({1, 2}, {1.5f, 4}, {1, 0.3f, 0.3f, alpha});
        box.sprite = GameSprites().Find("Obstacle");
        list.sprites.push_back(box);
        list.sprites.push_back(Plain({-2, -3}, {1, 1}, {1, 1, 0.2f, alpha}));
        // Scenery after something glows must still cut the glow out.
        SpriteDraw cover = Plain({-2, -3}, {0.5f, 0.5f}, {0.2f, 0.2f, 0.2f, alpha});
        cover.glows = false;
        list.sprites.push_back(cover);
        list.effects.push_back(&bloom);
        gl.backend->Render(list);
        EXPECT_FALSE(gl.backend->mipmapped());
        gl.Read();
        return gl.pixels;
    };
    const std::vector<std::uint8_t> unblended = frame(1.0f);
    const std::vector<std::uint8_t> blended = frame(0.9999f);
    ASSERT_EQ(unblended.size(), blended.size());
    const PixelDifference d = Compare(unblended, blended, 2);
    EXPECT_EQ(d.over, 0) << "largest difference " << d.worst;
}

// The glow alone on the camera is drawn from a quarter-size redraw of the
// world and added onto the world drawn straight into the window; the frame
// must be the one the full-size world image gives: the same mask (a light
// backdrop and path that do not glow, a cover that cuts the glow out), the
// same intensity, the UI on top untouched, and the glow everywhere it lands
// (next to tile edges, from a sprite half off the screen, from particles),
// up to the edges of the small redraw. A chain of two effects keeps the
// full-size way.
TEST(GlRenderOutput, GlowFromARedrawDrawsTheFrameTheFullSizeImageDraws) {
    GlTestWindow gl(1080, 1920);
    BV_REQUIRE_GL(gl);
    FastMobileBloom bloom;
    bloom.fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));
    bloom.intensity = 1.6f;
    bloom.threshold = 0.3f;
    DrawList list = World();
    list.screenSize = {1080, 1920};
    list.camera.pixelsPerUnit = 120;
    list.clearColor = {0.1f, 0.1f, 0.2f, 1};
    // A light backdrop over all but the top 600 pixels, where the camera's
    // dark background shows.
    SpriteDraw backdrop = Plain({0, -2.5f}, {9, 11}, {0.9f, 0.9f, 0.85f, 1});
    backdrop.sprite = GameSprites().Find("Background");
    backdrop.glows = false;
    list.sprites.push_back(backdrop);
    SpriteDraw path = Plain({0, 0}, {3, 16}, {0.8f, 0.8f, 0.9f, 1});
    path.sprite = GameSprites().Find("Path");
    path.glows = false;
    list.sprites.push_back(path);
    SpriteDraw box = Plain({1, 2}, {1.5f, 4}, {1, 0.3f, 0.3f, 1});
    box.sprite = GameSprites().Find("Obstacle");
    box.sliceBorder = 0.375f;
    list.sprites.push_back(box);
    // A white square from pixel (70, 198) to (106, 234): 6 pixels right of
    // and below a corner of the 64-pixel tiles, so its light crosses into the
    // three tiles beyond.
    list.sprites.push_back(Plain({-452.0f / 120, 6.2f}, {0.3f, 0.3f}, {1, 1, 1, 1}));
    list.sprites.push_back(Plain({4.4f, -2}, {1.2f, 1.2f}, {0.3f, 1, 0.4f, 1}));  // half off
    list.sprites.push_back(Plain({-2, -3}, {1.5f, 1.5f}, {1, 1, 0.2f, 1}));
    SpriteDraw cover = Plain({-2, -3}, {1, 1}, {0.2f, 0.2f, 0.2f, 1});
    cover.glows = false;
    list.sprites.push_back(cover);
    SpriteDraw sparks;
    sparks.isParticles = true;
    sparks.sprite = GameSprites().Find("Square");
    sparks.firstParticle = 0;
    sparks.particleCount = 3;
    list.particles.push_back({{2, -6}, 0.4f, 30, {1, 0.8f, 0.3f, 1}});
    list.particles.push_back({{2.6f, -6.3f}, 0.3f, 10, {1, 0.8f, 0.3f, 0.6f}});
    list.particles.push_back({{1.5f, -5.5f}, 0.2f, 0, {1, 1, 1, 0.8f}});
    list.sprites.push_back(sparks);
    list.ui.push_back(TextAt("9999", {0, 0, 1080, 200}, 120, TextAnchor::MiddleCenter));
    list.effects.push_back(&bloom);

    auto frame = [&](bool fromRedraws) {
        gl.backend->SetEffectsFromRedraws(fromRedraws);
        gl.backend->Render(list);
        gl.Read();
        return gl.pixels;
    };
    const std::vector<std::uint8_t> full = frame(false);
    EXPECT_EQ(gl.backend->lastFrame().passes, 4);
    const std::vector<std::uint8_t> redrawn = frame(true);
    EXPECT_EQ(gl.backend->lastFrame().passes, 3) << "the glow was not drawn from a redraw";
    EXPECT_EQ(gl.backend->lastFrame().leakedImages, 0);
    ASSERT_EQ(full.size(), redrawn.size());
    // The quarter-size redraw samples edges where the full-size image
    // averages them, so the glow's edges move a little (up to 31 levels
    // around a small white square on the dark ground, in about 0.06% of the
    // channels). A missing intensity, a wrong mask or a tile the glow reaches
    // left out each differ by 80 levels and more.
    const PixelDifference d = Compare(full, redrawn, 16);
    EXPECT_LE(d.worst, 48) << d.over << " channels differ by more than 16";
    EXPECT_LT(d.over, static_cast<int>(full.size() / 1000)) << "largest difference " << d.worst;

    // The glow must be there at all for the comparison to mean anything.
    gl.backend->SetEffectsFromRedraws(true);
    list.effects.clear();
    gl.backend->Render(list);
    gl.Read();
    const std::vector<std::uint8_t> unlit = gl.pixels;
    int lit = 0;
    for (std::size_t i = 0; i < unlit.size(); ++i) {
        lit += redrawn[i] > unlit[i] + 16;
    }
    EXPECT_GT(lit, 20000);

    list.effects = {&bloom, &bloom};
    gl.backend->Render(list);
    EXPECT_EQ(gl.backend->lastFrame().passes, 8);
}

TEST(GlRenderOutput, TinyOrEmptyOutputsNeverBreakTheFrame) {
    GlTestWindow gl(540, 960);
    BV_REQUIRE_GL(gl);
    FastMobileBloom bloom;
    bloom.fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));
    bloom.blurIterations = 30;
    DrawList list = World();
    list.sprites.push_back(Plain({0, 0}, {100, 100}, {1, 0, 0, 1}));
    list.effects.push_back(&bloom);

    // A 3 x 3 game screen is too small to reduce: the world drawn straight
    // into it is the frame.
    gl.backend->SetOutput(540, 960, {0, 0, 3, 3});
    gl.backend->Render(list);
    EXPECT_EQ(gl.backend->lastFrame().passes, 0);
    gl.Read();
    EXPECT_TRUE(gl.At(1, 1).Near(kRed));
    EXPECT_EQ(gl.At(10, 10), kBlack);  // the rest of the drawable is bar

    // Many blur levels on a small screen: every pass runs on a real image
    // (each halving and doubling, then the add).
    gl.backend->SetOutput(540, 960, {0, 0, 9, 17});
    gl.backend->Render(list);
    EXPECT_EQ(gl.backend->lastFrame().passes, 2 * FastMobileBloom::kMaxIterations - 1);
    EXPECT_EQ(gl.backend->api().GetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A minimised window: nothing to draw into, nothing drawn.
    gl.backend->SetOutput(0, 0, {});
    gl.backend->Render(list);
    EXPECT_TRUE(gl.backend->lastFrame().skipped);
}

// A viewport over the whole drawable is not cleared black first: the frame
// covers it. Bars that come back with a letterbox must be black again, not
// what the full-size frame left there.
TEST(GlRenderOutput, BarsAreBlackAgainAfterAFrameThatFilledTheDrawable) {
    GlTestWindow gl(540, 960);
    BV_REQUIRE_GL(gl);
    DrawList list = World();  // cleared blue
    gl.backend->SetOutput(540, 960, {0, 0, 540, 960});
    gl.backend->Render(list);
    gl.Read();
    EXPECT_EQ(gl.At(5, 5), kBlue);
    EXPECT_EQ(gl.At(535, 955), kBlue);

    list.screenSize = {540, 800};
    gl.backend->SetOutput(540, 960, {0, 80, 540, 800});
    gl.backend->Render(list);
    gl.Read();
    EXPECT_EQ(gl.At(5, 5), kBlack);
    EXPECT_EQ(gl.At(535, 955), kBlack);
    EXPECT_EQ(gl.At(270, 480), kBlue);
}

// The atlas is drawn for the reference 1080 x 1920: at that size and above it
// is sampled plainly, while a smaller viewport, which shrinks every sprite and
// glyph, samples a mip chain (a sprite at a third of its size still shows its
// average colour rather than a shimmer of texels).
TEST(GlRenderOutput, MipChainOnlyWhereSpritesAreDrawnSmall) {
    EXPECT_FALSE(GlRenderBackend::NeedsMipmaps({0, 0, 1080, 1920}));
    EXPECT_FALSE(GlRenderBackend::NeedsMipmaps({0, 0, 1440, 2560}));
    EXPECT_FALSE(GlRenderBackend::NeedsMipmaps({0, 0, 760, 1350}));
    EXPECT_TRUE(GlRenderBackend::NeedsMipmaps({0, 0, 540, 960}));
    EXPECT_TRUE(GlRenderBackend::NeedsMipmaps({0, 0, 1080, 1200}));

    GlTestWindow gl(540, 960);
    BV_REQUIRE_GL(gl);
    DrawList list = World();
    SpriteDraw square = Plain({0, 0}, {2, 2}, {0, 1, 0, 1});
    square.sprite = GameSprites().Find("Square");
    list.sprites.push_back(square);
    gl.backend->SetOutput(540, 960, {0, 0, 540, 960});
    gl.backend->Render(list);
    EXPECT_TRUE(gl.backend->mipmapped());
    gl.Read();
    EXPECT_TRUE(gl.At(270, 480).Near(kGreen));

    // Switching the output samples the texture the other way; it draws the
    // same.
    list.screenSize = {1080, 1920};
    list.camera.pixelsPerUnit = 120;
    gl.backend->SetOutput(1080, 1920, {0, 0, 1080, 1920});
    gl.backend->Render(list);
    EXPECT_FALSE(gl.backend->mipmapped());
    EXPECT_EQ(gl.backend->api().GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Once the atlas is in the texture its image is freed (the window and the
// page do so after their first frame). The mip chain coming and going with
// the output's size is made from the texture: the sprites still draw.
TEST(GlRenderOutput, TheAtlasImageIsNotReadAgainOnceUploaded) {
    GlTestWindow gl(1080, 1920);
    BV_REQUIRE_GL(gl);
    SpriteAtlas atlas = GameSprites().atlas();
    gl.backend->SetAtlas(atlas);
    EXPECT_TRUE(gl.backend->ReadsAtlasPixels());
    DrawList list = World();
    SpriteDraw square = Plain({0, 0}, {2, 2}, {0, 1, 0, 1});
    square.sprite = GameSprites().Find("Square");
    list.sprites.push_back(square);
    list.screenSize = {1080, 1920};
    list.camera.pixelsPerUnit = 120;
    gl.backend->SetOutput(1080, 1920, {0, 0, 1080, 1920});
    gl.backend->Render(list);
    EXPECT_FALSE(gl.backend->ReadsAtlasPixels());
    atlas.pixels.assign(atlas.pixels.size(), 0);  // what a re-upload would find now

    struct Size {
        int w, h;
        float ppu;
        bool mipmapped;
    };
    for (const Size& size :
         {Size{540, 960, 60, true}, Size{1080, 1920, 120, false}, Size{540, 960, 60, true}}) {
        SCOPED_TRACE(size.w);
        list.screenSize = {static_cast<float>(size.w), static_cast<float>(size.h)};
        list.camera.pixelsPerUnit = size.ppu;
        gl.backend->SetOutput(1080, 1920, {0, 0, size.w, size.h});
        gl.backend->Render(list);
        EXPECT_EQ(gl.backend->mipmapped(), size.mipmapped);
        EXPECT_FALSE(gl.backend->ReadsAtlasPixels());
        gl.Read();
        EXPECT_TRUE(gl.At(size.w / 2, size.h / 2).Near(kGreen))
            << "the square drawn from the texture, not from the emptied image";
        EXPECT_EQ(gl.backend->api().GetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(GlRenderOutput, ReadsBackRowsFromTheTop) {
    GlTestWindow gl(540, 960);
    BV_REQUIRE_GL(gl);
    DrawList list = World();
    list.clearColor = {0, 0, 0, 1};
    list.sprites.push_back(Plain({0, 7.5f}, {9, 1}, {0, 1, 0, 1}));  // the top 30 rows
    gl.backend->Render(list);
    std::vector<std::uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(gl.backend->ReadFrame(rgb, w, h));
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    ASSERT_EQ(rgb.size(), 540u * 960 * 3);
    EXPECT_EQ(rgb[1], 255);                                            // first row: green
    EXPECT_EQ(rgb[(static_cast<std::size_t>(959) * 540) * 3 + 1], 0);  // last row: black
}

TEST(GlRenderOutput, SteadyFramesAllocateNothing) {
    GlTestWindow gl(540, 960);
    BV_REQUIRE_GL(gl);
    FastMobileBloom bloom;
    bloom.fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));
    DrawList list = World();
    for (int i = 0; i < 300; ++i) {
        list.sprites.push_back(
            Plain({static_cast<float>(i % 9) - 4, static_cast<float>(i % 16) - 8}, {0.5f, 0.5f},
                  {1, 0.5f, 0.2f, 1}));
    }
    list.ui.push_back(TextAt("Score 1234", {0, 0, 540, 100}, 48, TextAnchor::MiddleCenter));
    list.effects.push_back(&bloom);
    gl.backend->Render(list);
    gl.backend->Render(list);
    test::AllocationScope scope;
    for (int i = 0; i < 10; ++i) {
        gl.backend->Render(list);
    }
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace bv
