/*
 * Checks the arithmetic that places a portrait viewport inside a window of another shape, first as
 * plain numbers and then as rendered pixels. Fit turns a drawable size into a viewport rectangle,
 * and WindowToScreen uses such a rectangle to turn a window point into a game-screen point or
 * nothing. The last test feeds Fit's result to both the GL backend and Camera, draws one frame and
 * reads colours back.
 */
#include "app/Letterbox.h"

#include <gtest/gtest.h>

#include "content/Sprites.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/GlTestWindow.h"

namespace bv {
namespace {

TEST(Letterbox, FitsThePortraitAspectCentredInAnyDrawable) {
    struct Case {
        int w, h;
        PixelRect expected;
    };
    // The limiting side is kept and the other rounded: 1080 high gives 1080 * 9 / 16 = 607.5, so
    // 608 wide, and x = (1920 - 608) / 2 = 656. Empty or negative sizes give an empty rectangle.
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},
        {1080, 1920, {0, 0, 1080, 1920}},
        {541, 961, {0, 0, 541, 961}},  // within a pixel of 9:16: used whole
        {701, 961, {80, 0, 541, 961}},
        {540, 1200, {0, 120, 540, 960}},
        {1920, 1080, {656, 0, 608, 1080}},
        {1, 1, {0, 0, 1, 1}},
        {0, 0, {}},
        {-5, 100, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Letterbox::Fit(c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, MapsWindowPointsToTheGameScreenAndDropsTheBars) {
    // A high-DPI window: 540 x 960 points over 1080 x 1920 pixels.
    auto p = Letterbox::WindowToScreen({270, 480}, {540, 960}, {1080, 1920}, {0, 0, 1080, 1920},
                                       {1080, 1920});
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (Vec2{540, 960}));
    // Side bars of a wide window.
    const PixelRect box = Letterbox::Fit(1920, 1080);
    // x = 100 lies left of the box, which starts at 656.
    EXPECT_FALSE(
        Letterbox::WindowToScreen({100, 500}, {1920, 1080}, {1920, 1080}, box, {608, 1080}));
    p = Letterbox::WindowToScreen({656, 0}, {1920, 1080}, {1920, 1080}, box, {608, 1080});
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (Vec2{0, 0}));
    // The box is half-open: 656 maps to 0, but 656 + 608 = 1264 is already in the right bar.
    EXPECT_FALSE(
        Letterbox::WindowToScreen({656 + 608, 10}, {1920, 1080}, {1920, 1080}, box, {608, 1080}));
    // A window with no size gives no point.
    EXPECT_FALSE(Letterbox::WindowToScreen({1, 1}, {0, 0}, {0, 0}, {}, {540, 960}));
}

// The real engine, render model and UI on the GL renderer in an odd-sized
// window: the lane's centre line is the window's, and UI anchored to the
// canvas edges stays inside the game's viewport, not on the bars.
TEST(Letterbox, OddSizedWindowKeepsTheLaneCentredAndTheUiInside) {
    test::GlTestWindow gl(701, 961);
    BV_REQUIRE_GL(gl);
    int dw = 0, dh = 0;
    gl.window->DrawableSize(dw, dh);
    // The sampled rows and columns below assume one pixel per window point, so a scaled drawable
    // stops the test here.
    ASSERT_EQ(dw, 701);
    const PixelRect viewport = Letterbox::Fit(dw, dh);
    gl.backend->SetOutput(dw, dh, viewport);
    // Static state shared by every Camera, so it outlasts this test; the last line sets it to 1080
    // x 1920.
    Camera::SetScreenSize(
        {static_cast<float>(viewport.width), static_cast<float>(viewport.height)});

    Engine engine;
    RenderSystem render(engine, *gl.backend, GameSprites());
    UISystem ui(engine, &render);
    GameObject* cameraObject = engine.scene().CreateObject("Main Camera");
    cameraObject->transform().SetPosition({0, 3, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 8;
    camera->backgroundColor = {0, 0, 1, 1};
    Camera::SetMain(camera);
    GameObject* lane = engine.scene().CreateObject("Lane centre");
    // Shares x and y with the camera, so it must land on the viewport's centre.
    lane->transform().SetPosition({0, 3, 0});
    lane->transform().SetLocalScale({0.1f, 20, 1});
    lane->AddComponent<SpriteRenderer>()->sprite = Sprite{"Square"};

    GameObject* canvas = engine.scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto corner = [&](Vec2 anchor, Color color) {
        GameObject* o = engine.scene().CreateObject("Corner", &canvas->transform());
        RectTransform* r = RectTransform::Of(*o);
        r->SetAnchors(anchor, anchor);
        // With the pivot equal to the anchor, each square grows inward from its canvas corner.
        r->pivot = anchor;
        r->sizeDelta = {100, 100};
        o->AddComponent<Image>()->color = color;
    };
    corner({0, 0}, {1, 0, 0, 1});
    corner({1, 1}, {0, 1, 0, 1});
    engine.Frame(FrameNanos(60));
    gl.Read();

    const int right = viewport.x + viewport.width;
    EXPECT_EQ(gl.At(viewport.x - 5, 480), (test::Rgb{0, 0, 0}));  // bars
    EXPECT_EQ(gl.At(right + 5, 480), (test::Rgb{0, 0, 0}));
    EXPECT_TRUE(gl.At(viewport.x + 5, 300).Near({0, 0, 255}));

    // Finds the white lane's outermost columns on one row; the wide tolerance admits blended edge
    // pixels.
    int first = -1, last = -1;
    for (int x = 0; x < gl.width; ++x) {
        if (gl.At(x, 300).Near({255, 255, 255}, 40)) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    ASSERT_GE(first, 0);
    // The + 1 counts the last column's full width: columns 347 to 353 would centre on 350.5, which
    // is 701 / 2.
    EXPECT_NEAR((first + last + 1) / 2.0, dw / 2.0, 1.0);

    EXPECT_TRUE(gl.At(viewport.x + 5, 5).Near({255, 0, 0}));
    EXPECT_TRUE(gl.At(right - 5, dh - 5).Near({0, 255, 0}));
    EXPECT_EQ(gl.At(right + 5, dh - 5), (test::Rgb{0, 0, 0}));
    Camera::SetScreenSize({1080, 1920});
}

}  // namespace
}  // namespace bv
