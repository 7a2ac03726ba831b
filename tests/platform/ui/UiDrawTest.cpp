/*
 * Runs UI scenes through whole frames on the null backend and checks the draws it recorded: their
 * order, colour, clipping to a fill, rotation, text and pixel size. Most tests follow one path:
 * build elements with UiTestScene, call Frame, then look a draw up by object or by text. A change
 * to a component shows in the records only after another Frame. The last test covers the text
 * fade, which writes label colours directly and is checked there, with no look at the draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/TweenTextAlpha.h"
#include "platform/ui/UiTestScene.h"

namespace bv {
namespace {

// Names follow the order of the recorded draws, so comparing the list checks the draw order as
// well as the set. A draw holds an object reference that is resolved here and dereferenced at
// once, so the objects must still be alive when this is called.
std::vector<std::string> DrawnNames(const NullRenderBackend& backend) {
    std::vector<std::string> names;
    for (const auto& r : backend.ui()) {
        names.push_back(ObjectRegistry::Resolve(r.draw.object)->name);
    }
    return names;
}

TEST(UiDraw, ParentsBeforeChildrenSiblingsInOrderAndCanvasesByOrder) {
    test::UiTestScene ui;
    GameObject* a = ui.Element("A", nullptr, {0, 0}, {100, 100});
    a->AddComponent<Image>();
    ui.Element("A1", a, {0, 0}, {50, 50})->AddComponent<Image>();
    GameObject* b = ui.Element("B", nullptr, {0, 0}, {100, 100});
    b->AddComponent<Text>()->text = std::string("b");
    GameObject* overlay = ui.scene().CreateObject("Overlay");
    // A second canvas with a negative order: its image comes out before everything on the first
    // canvas, although it was created last.
    overlay->AddComponent<Canvas>()->sortingOrder = -1;
    ui.Element("Under", overlay, {0, 0}, {10, 10})->AddComponent<Image>();
    ui.Element("Hidden", a, {0, 0}, {10, 10})->AddComponent<Image>()->SetEnabled(false);

    ui.Frame();
    EXPECT_EQ(DrawnNames(ui.backend), (std::vector<std::string>{"Under", "A", "A1", "B"}));
    // Moving B to the front of its siblings leaves A1 right behind its parent A, since a subtree
    // is drawn as a unit.
    b->transform().SetSiblingIndex(0);
    ui.Frame();
    EXPECT_EQ(DrawnNames(ui.backend), (std::vector<std::string>{"Under", "B", "A", "A1"}));
}

TEST(UiDraw, GroupAlphasMultiplyIntoTheColourAndAFilledImageDrawsItsPart) {
    test::UiTestScene ui;
    GameObject* panel = ui.Panel("Panel", false);
    panel->GetComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = ui.Element("Inner", panel, {0, 0}, {1080, 1920});
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* bar = ui.Element("Bar", inner, {100, 100}, {800, 40});
    auto* image = bar->AddComponent<Image>();
    image->color = {1, 0.5f, 0, 0.8f};
    image->sprite = {"UIBar"};
    image->type = ImageType::Filled;
    image->fillAmount = 0.25f;

    ui.Frame();
    const auto* d = ui.backend.FindUi(*bar);
    ASSERT_NE(d, nullptr);
    // The two groups give 0.5 x 0.5 = 0.25, which scales the image's own alpha of 0.8 to 0.2. The
    // other channels stay as set, as the next check on green shows.
    EXPECT_FLOAT_EQ(d->draw.color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(d->draw.color.g, 0.5f);
    EXPECT_EQ(ui.backend.SpriteName(d->draw.sprite), "UIBar");
    const Rect r = d->draw.ScreenBounds();
    // The bar spans x 100 to 900; a quarter of its 800 is 200, so the drawn part ends at 300. The
    // texture region is cut by the same share, so the sprite is cropped and not squeezed.
    EXPECT_FLOAT_EQ(r.xMin, 100);
    EXPECT_FLOAT_EQ(r.xMax, 300);
    const Rect uv = ui.render.sprites().region(d->draw.sprite).uv;
    EXPECT_FLOAT_EQ(d->draw.uv.xMax, uv.xMin + uv.width() * 0.25f);

    // An empty fill leaves no record at all, not a draw of zero width.
    image->fillAmount = 0;
    ui.Frame();
    EXPECT_EQ(ui.backend.FindUi(*bar), nullptr);
    image->fillAmount = 7;  // clamped
    ui.Frame();
    EXPECT_FLOAT_EQ(ui.backend.FindUi(*bar)->draw.ScreenBounds().xMax, 900);

    // The groups multiply, so a zero on the outer one hides the bar whatever the inner group and
    // the image hold.
    panel->GetComponent<CanvasGroup>()->alpha = 0;
    ui.Frame();
    EXPECT_EQ(ui.backend.FindUi(*bar), nullptr);
}

// Rotations are drawn as 3D turns seen face on, with positive z
// counter-clockwise as in the world: the drawn top and left edges of a
// 200 x 100 text, from its top-left corner, in screen pixels (y down).
TEST(UiDraw, ARotatedElementIsDrawnTurnedAboutEveryAxis) {
    // The top edge is 200 long and the left edge 100, so the left edge's expected components are
    // half of these.
    const float c20 = 200 * std::cos(20 * std::numbers::pi_v<float> / 180);
    const float s20 = 200 * std::sin(20 * std::numbers::pi_v<float> / 180);
    struct Case {
        Vec3 euler;
        Vec2 top;   // corner 1 - corner 0
        Vec2 left;  // corner 3 - corner 0
    };
    const Case cases[] = {
        {{0, 0, 0}, {200, 0}, {0, 100}},
        {{0, 0, 90}, {0, -200}, {100, 0}},                 // counter-clockwise
        {{0, 0, -20}, {c20, s20}, {-s20 / 2, c20 / 2}},    // clockwise: the right end lower
        {{0, 180, 0}, {-200, 0}, {0, 100}},                // mirrored left to right
        {{0, 180, -20}, {-c20, s20}, {s20 / 2, c20 / 2}},  // the mirror image of the tilt
        {{180, 0, 0}, {200, 0}, {0, -100}},                // upside down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        test::UiTestScene ui;
        GameObject* label = ui.Element("Label", nullptr, {400, 800}, {200, 100});
        label->AddComponent<Text>()->text = std::string("Whoa!");
        label->transform().SetLocalEulerAngles(c.euler);
        ui.Frame();
        const auto* d = ui.backend.FindUi(*label);
        ASSERT_NE(d, nullptr);
        const Vec2* k = d->draw.corners;
        // Only differences between corners are compared, which leaves out where the element sits
        // and tests the turn alone.
        EXPECT_NEAR(k[1].x - k[0].x, c.top.x, 1e-3f);
        EXPECT_NEAR(k[1].y - k[0].y, c.top.y, 1e-3f);
        EXPECT_NEAR(k[3].x - k[0].x, c.left.x, 1e-3f);
        EXPECT_NEAR(k[3].y - k[0].y, c.left.y, 1e-3f);
    }
}

// A fully transparent image or text draws nothing (a screen-sized tap area
// would otherwise cost a blended full-screen layer every frame), and an
// invisible control still takes its taps.
TEST(UiDraw, FullyTransparentGraphicsDrawNothingAndStillTakeTaps) {
    test::UiTestScene ui;
    int taps = 0;
    Button* area = ui.AddButton("TapArea", nullptr, {0, 0}, {1080, 1920}, &taps);
    auto* areaImage = area->gameObject().GetComponent<Image>();
    areaImage->color = {1, 1, 1, 0};
    GameObject* label = ui.Element("Label", nullptr, {0, 0}, {400, 100});
    auto* text = label->AddComponent<Text>();
    text->text = "faded";
    text->color = {1, 1, 1, 0};
    // This panel has a background image, covers the canvas and is created after the tap area, so
    // it lies in front; with its group at alpha 0 the tap below still reaches the area.
    GameObject* faded = ui.Panel("Faded", true);
    faded->GetComponent<CanvasGroup>()->alpha = 0;

    ui.Frame();
    EXPECT_TRUE(DrawnNames(ui.backend).empty()) << ::testing::PrintToString(DrawnNames(ui.backend));
    EXPECT_EQ(ui.ui.Tap({540, 1700}).control, area);

    // Any alpha above zero is enough to be drawn again. The faded panel stays out of the list
    // because its group is still at 0.
    areaImage->color.a = 0.01f;
    text->color.a = 0.01f;
    ui.Frame();
    EXPECT_EQ(DrawnNames(ui.backend), (std::vector<std::string>{"TapArea", "Label"}));
}

TEST(UiDraw, TextIsRecordedWithItsStringColourAndPixelSize) {
    // Half the usual 1080 x 1920 screen, so 60 canvas units of font size become 30 pixels.
    test::UiTestScene ui({540, 960});
    GameObject* o = ui.Element("Level", nullptr, {0, 0}, {400, 100});
    auto* text = o->AddComponent<Text>();
    text->text = "Level 7";
    text->fontSize = 60;
    text->color = {0, 1, 0, 1};
    ui.Frame();
    const auto* d = ui.backend.FindText("Level 7");
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->draw.fontSize, 30);  // canvas scale 0.5
    EXPECT_EQ(d->draw.color, (Color{0, 1, 0, 1}));
    text->text = "Level 8";
    ui.Frame();
    // The records describe the latest frame only; the old string must not linger beside the new
    // one.
    EXPECT_EQ(ui.backend.FindText("Level 7"), nullptr);
    EXPECT_NE(ui.backend.FindText("Level 8"), nullptr);
}

TEST(TweenTextAlpha, FadesEveryLabelOnTheObjectAndBelowFromTheFirstLabelsAlpha) {
    test::UiTestScene ui;
    GameObject* button = ui.Element("NoThanks", nullptr, {0, 0}, {300, 100});
    auto* own = button->AddComponent<Text>();
    auto* child = ui.Element("Caption", button, {0, 0}, {300, 100})->AddComponent<Text>();
    auto* grandChild =
        ui.Element("Sub", &child->gameObject(), {0, 0}, {10, 10})->AddComponent<Text>();
    // An inactive label is faded too, so it has the right alpha if it is shown later.
    grandChild->gameObject().SetActive(false);
    own->color.a = 0;
    child->color.a = 0.7f;

    bool done = false;
    Tween::TextAlpha(button, 1, 1.0f).SetOnComplete([&] { done = true; });
    ui.engine.RunFor(0.5);
    // All three start from the first label's 0, so halfway to 1 they are at 0.5. Had the child
    // started from its own 0.7 it would be at 0.85.
    EXPECT_NEAR(own->color.a, 0.5f, 0.02f);
    EXPECT_NEAR(child->color.a, 0.5f, 0.02f);
    EXPECT_NEAR(grandChild->color.a, 0.5f, 0.02f);
    // 1.1 seconds in total, past the one-second fade, so the end value is exact and the completion
    // callback has run.
    ui.engine.RunFor(0.6);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(child->color.a, 1);
    // With no target no tween is made, and the result has id 0.
    EXPECT_EQ(Tween::TextAlpha(nullptr, 1, 1).Id(), 0);
}

}  // namespace
}  // namespace bv
