/*
 * Checks how anchors, sizes and positions become screen rectangles when a parent is resized, a
 * tween moves the object, the canvas is scaled, or a template is parented after it was built.
 * Positions set through the plain transform and those read through the RectTransform have to
 * agree. Screen y grows downwards, so y 0 in an anchor or pivot is the top edge.
 */
#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTestScene.h"

namespace bv {
namespace {

// Allows 0.01 per axis for float rounding in the layout arithmetic.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

TEST(RectTransform, StretchedAndAnchoredElementsFollowTheirParentsSize) {
    test::UiTestScene ui;
    GameObject* box = ui.Element("Box", nullptr, {100, 200}, {400, 300});
    GameObject* fill = ui.scene().CreateObject("Fill", &box->transform());
    RectTransform* f = RectTransform::Of(*fill);
    f->anchorMin = {0, 0};
    f->anchorMax = {1, 1};
    // Between stretched anchors sizeDelta is added to the parent's size: 400 - 20 = 380 and 300 -
    // 20 = 280.
    f->sizeDelta = {-20, -20};  // a 10 unit margin all round
    ExpectNear(f->size(), {380, 280});
    const Rect r = f->ScreenBounds();
    ExpectNear({r.xMin, r.yMin}, {110, 210});
    ExpectNear({r.xMax, r.yMax}, {490, 490});

    // Only the parent changes. The child's width follows as 600 - 20 = 580, and its centre moves
    // to x 100 + 300 = 400.
    RectTransform::Of(*box)->sizeDelta = {600, 300};
    ui.Frame();
    ExpectNear(f->ScreenBounds().size(), {580, 280});
    ExpectNear(f->ScreenBounds().center(), {400, 350});
}

TEST(RectTransform, LocalPositionTweensMoveTheElementAndAnchoredPositionFollows) {
    test::UiTestScene ui;
    GameObject* panel = ui.Panel("Panel");
    ui.Frame();
    // A slide-in: from 1080 units to the right back into place, on unscaled time.
    panel->transform().SetLocalPosition({1080, 0, 0});
    ExpectNear(RectTransform::Of(*panel)->anchoredPosition(), {1080, 0});
    EXPECT_NEAR(RectTransform::Of(*panel)->ScreenBounds().xMin, 1080, 0.01f);
    Time::SetTimeScale(0);
    Tween::MoveLocalX(panel, 0, 0.25f).SetIgnoreTimeScale();
    // Runs longer than the tween's 0.25 s, so the panel has arrived even though scaled time stands
    // still.
    ui.engine.RunFor(0.3);
    EXPECT_NEAR(RectTransform::Of(*panel)->ScreenBounds().xMin, 0, 0.01f);
    ExpectNear(RectTransform::Of(*panel)->anchoredPosition(), {0, 0});
}

TEST(RectTransform, WorldPositionUnderACanvasIsTheScreenPoint) {
    test::UiTestScene ui({540, 960});  // canvas scale 0.5
    GameObject* holder = ui.Element("Holder", nullptr, {100, 100}, {10, 10});
    GameObject* icon = ui.Element("Icon", holder, {0, 0}, {64, 64});
    ui.Frame();
    // Placing an icon at a screen point (a world point seen by the camera)
    // through its world position puts it there on screen.
    icon->transform().SetPosition({35, 86, 0});
    RectTransform* r = RectTransform::Of(*icon);
    Vec2 c[4];
    r->GetScreenCorners(c);
    ExpectNear(c[0], {35, 86});  // the pivot is the top-left corner
    // Corner 2 is opposite corner 0, and 64 units at scale 0.5 are 32 pixels.
    ExpectNear(c[2], {35 + 32, 86 + 32});
    // The target is a world point, so the holder's own offset of 50 pixels must not be added to
    // it.
    Tween::Move(icon, {300, 500, 0}, 0.5f);
    ui.engine.RunFor(0.6);
    r->GetScreenCorners(c);
    ExpectNear(c[0], {300, 500});
}

TEST(RectTransform, ATemplateBuiltAwayFromItsParentKeepsItsAnchoredLayout) {
    test::UiTestScene ui;
    // The root is created without a parent and joins the canvas through Instantiate, so its
    // anchors must be resolved against the canvas and not against whatever it had while being
    // built.
    Template t = [](Scene& scene) {
        GameObject* root = scene.CreateObject("Card");
        RectTransform* r = RectTransform::Of(*root);
        r->anchorMin = r->anchorMax = r->pivot = {1, 0};  // top-right corner
        r->sizeDelta = {200, 100};
        r->SetAnchoredPosition({-30, 50});
        GameObject* label = scene.CreateObject("Label", &root->transform());
        RectTransform* l = RectTransform::Of(*label);
        l->anchorMin = {0, 0};
        l->anchorMax = {1, 1};
        l->sizeDelta = {0, 0};
        label->AddComponent<Text>()->text = "Hi";
        return root;
    };
    GameObject* card = ui.scene().Instantiate(t, &ui.canvasObject->transform());
    ui.Frame();
    const Rect r = RectTransform::Of(*card)->ScreenBounds();
    ExpectNear({r.xMax, r.yMin}, {1080 - 30, 50});
    ExpectNear(RectTransform::Of(*card)->anchoredPosition(), {-30, 50});
    const auto* text = ui.backend.FindText("Hi");
    ASSERT_NE(text, nullptr);
    // The label stretches over the whole card, so equal centres show that the child followed the
    // root to its final place.
    ExpectNear(text->draw.ScreenBounds().center(), r.center());
}

}  // namespace
}  // namespace bv
