/*
 * Checks that a canvas designed for 1080 x 1920 adapts to other screens. Each case builds a small
 * UI scene, fits the canvas and compares element bounds in screen pixels with canvas units
 * multiplied by the scale. A tap then goes through the same mapping in reverse, and a second test
 * changes the screen size of a live scene.
 */
#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/ui/UiTestScene.h"

namespace bv {
namespace {

// The scale is the smaller of width / 1080 and height / 1920, and the canvas size is the screen
// divided by it. For 1920 x 1080 that is min(1.78, 0.5625) = 0.5625, giving 3413.33 x 1920.
struct ScreenCase {
    Vec2 screen;
    float scale;
    Vec2 canvasSize;
};

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(CanvasScaling, ExpandsToFillAnyScreenWhileKeepingTheReferenceAreaVisible) {
    const ScreenCase cases[] = {
        {{1080, 1920}, 1.0f, {1080, 1920}},
        {{540, 960}, 0.5f, {1080, 1920}},
        {{1080, 2400}, 1.0f, {1080, 2400}},         // taller phone: more room vertically
        {{1920, 1080}, 0.5625f, {3413.33f, 1920}},  // landscape window
        {{777, 1301}, 1301.0f / 1920, {777 * 1920.0f / 1301, 1920}},  // odd size, height-bound
        {{601, 1500}, 601.0f / 1080, {1080, 1500 * 1080.0f / 601}},   // odd size, width-bound
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        test::UiTestScene ui(c.screen);
        // A full-screen panel, a corner badge and a box of the reference size.
        GameObject* full = ui.Panel("Full");
        GameObject* badge = ui.Element("Badge", nullptr, {20, 30}, {100, 50});
        GameObject* box = ui.scene().CreateObject("Box", &ui.canvasObject->transform());
        RectTransform::Of(*box)->sizeDelta = {1080, 1920};  // centred anchors and pivot
        GameObject* bottomRight = ui.scene().CreateObject("BR", &ui.canvasObject->transform());
        RectTransform* br = RectTransform::Of(*bottomRight);
        // Anchors and pivot all at the far corner, so the offset of -10 is measured inward from
        // the bottom right.
        br->anchorMin = br->anchorMax = br->pivot = {1, 1};
        br->sizeDelta = {100, 100};
        br->SetAnchoredPosition({-10, -10});
        // No frame runs in this test, so the canvas is fitted by hand before bounds are read.
        ui.canvas->Fit();

        EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-4f);
        ExpectNear(ui.canvas->size(), c.canvasSize, 0.05f);

        const Rect fullRect = RectTransform::Of(*full)->ScreenBounds();
        ExpectNear({fullRect.xMin, fullRect.yMin}, {0, 0});
        ExpectNear({fullRect.xMax, fullRect.yMax}, c.screen);

        const Rect badgeRect = RectTransform::Of(*badge)->ScreenBounds();
        ExpectNear({badgeRect.xMin, badgeRect.yMin}, {20 * c.scale, 30 * c.scale});
        ExpectNear(badgeRect.size(), {100 * c.scale, 50 * c.scale});

        const Rect brRect = RectTransform::Of(*bottomRight)->ScreenBounds();
        // Margins scale as well: on 540 x 960 the corner lies 5 pixels in, at (535, 955).
        ExpectNear({brRect.xMax, brRect.yMax}, c.screen - Vec2{10, 10} * c.scale);

        // The reference-sized box must fit whole on the screen. On 1920 x 1080 it is 607.5 pixels
        // wide and spans x from 656.25 to 1263.75.
        const Rect boxRect = RectTransform::Of(*box)->ScreenBounds();
        EXPECT_GE(boxRect.xMin, -0.01f);
        EXPECT_GE(boxRect.yMin, -0.01f);
        EXPECT_LE(boxRect.xMax, c.screen.x + 0.01f);
        EXPECT_LE(boxRect.yMax, c.screen.y + 0.01f);
        ExpectNear(boxRect.center(), c.screen * 0.5f);

        // A tap where the badge is drawn reaches it, whatever the scale.
        badge->AddComponent<Button>();
        // The badge's centre, its corner plus half its size, converted to screen pixels.
        const Vec2 tap{(20 + 50) * c.scale, (30 + 25) * c.scale};
        EXPECT_EQ(ui.ui.Tap(tap).kind, UISystem::TapResult::Kind::Clicked);
    }
}

TEST(CanvasScaling, AScreenResizeKeepsEveryElementAtItsAnchors) {
    test::UiTestScene ui({1080, 1920});
    GameObject* full = ui.Panel("Full");
    GameObject* top = ui.scene().CreateObject("Top", &full->transform());
    RectTransform* r = RectTransform::Of(*top);
    r->anchorMin = {0.5f, 0};
    r->anchorMax = {0.5f, 0};
    r->pivot = {0.5f, 0};
    r->sizeDelta = {300, 100};
    r->SetAnchoredPosition({0, 40});
    EXPECT_NEAR(r->ScreenBounds().yMin, 40, 0.01f);

    // Only the height grows, so the scale stays 1 and the 40 units remain 40 pixels.
    Camera::SetScreenSize({1080, 2400});
    // The new size reaches the layout through this frame; the test does not call Fit itself.
    ui.Frame();
    EXPECT_NEAR(r->ScreenBounds().yMin, 40, 0.01f);  // still 40 below the top edge
    EXPECT_NEAR(r->ScreenBounds().center().x, 540, 0.01f);
    ExpectNear(r->anchoredPosition(), {0, 40});
}

}  // namespace
}  // namespace bv
