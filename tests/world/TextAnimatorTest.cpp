/*
 * Runs the praise label animation frame by frame on a small scene with a left and a right label.
 * The fixture builds the animator, hands it both labels and its texts, and runs one frame before
 * each test. Tests then call ShowText, step frames at 60 per second and look at the label's box: a
 * text pops in within 0.1 s, holds, starts to shrink at 1.0 s and is gone after 1.1 s. Which side
 * is used is the animator's choice, so tests ask Shown for it first.
 */
#include "world/TextAnimator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bv {
namespace {

// Remembers where each box stood before the animator could move it, and keeps log messages of
// every kind, not just errors.
class TextAnimatorTest : public ::testing::Test {
  protected:
    TextAnimatorTest() {
        logId = Log::AddCallback([this](LogKind, std::string_view m) { logs.emplace_back(m); });
        GameObject* root = engine.scene().CreateObject("TextAnimator");
        root->AddComponent<Canvas>();
        animator = root->AddComponent<TextAnimator>();
        animator->leftTextComponent = Label("Left", {300, 760});
        // The left label must be made first: homes is filled in call order, and the tests read
        // index 0 as left and 1 as right.
        animator->rightTextComponent = Label("Right", {780, 760});
        animator->texts = {"Close call!", "Whoa!"};
        // The labels and texts are in place before the first frame runs, so the animator finds
        // them there.
        Frames(1);
    }
    ~TextAnimatorTest() override { Log::RemoveCallback(logId); }

    TextComponent Label(const char* name, Vec2 home) {
        GameObject* box = engine.scene().CreateObject(name, &animator->transform());
        RectTransform* r = RectTransform::Of(*box);
        r->anchorMin = r->anchorMax = {0, 0};
        r->SetAnchoredPosition(home);
        auto* text = engine.scene().CreateObject("Text", &box->transform())->AddComponent<Text>();
        homes.push_back(box->transform().position());
        return {text->RefTo(text), r->RefTo(r)};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(FrameNanos(60));
        }
    }
    GameObject& Box(const TextComponent& c) const { return c.container->gameObject(); }
    // The side shown now, or null.
    const TextComponent* Shown() const {
        // Both conditions are needed: a box that has not been used yet is hidden by its zero
        // scale, a finished one by being inactive. The result points at the animator's own member,
        // so a test can tell the side by comparing addresses.
        for (const TextComponent* c :
             {&animator->leftTextComponent, &animator->rightTextComponent}) {
            if (Box(*c).activeSelf() && Box(*c).transform().localScale().x > 0) {
                return c;
            }
        }
        return nullptr;
    }

    Engine engine;
    TextAnimator* animator;
    std::vector<Vec3> homes;
    std::vector<std::string> logs;
    int logId = 0;
};

TEST_F(TextAnimatorTest, BothLabelsStartInvisible) {
    for (const TextComponent* c : {&animator->leftTextComponent, &animator->rightTextComponent}) {
        EXPECT_EQ(Box(*c).transform().localScale(), (Vec3{0, 0, 0}));
    }
}

TEST_F(TextAnimatorTest, TextPopsInHoldsThenLeavesItsBoxHomeAndInactive) {
    animator->ShowText("Nice!");
    EXPECT_TRUE(animator->IsShowing());
    // Seven frames are 0.117 s, just past the end of the pop.
    Frames(7);  // 0.1 s in: fully popped
    const TextComponent* shown = Shown();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text->text, "Nice!");
    EXPECT_EQ(Box(*shown).transform().localScale(), (Vec3{1, 1, 1}));
    // The box has been shifted from its home for this showing; the ignored request below must not
    // shift it again.
    const Vec3 moved = Box(*shown).transform().position();
    // A second request within 1.1 s changes nothing on screen.
    Frames(30);
    animator->ShowText("Other");
    EXPECT_EQ(shown->text->text, "Nice!");
    EXPECT_EQ(Box(*shown).transform().position(), moved);
    // 7 + 30 + 24 = 61 frames, or 1.02 s since the text was requested. Seven more make 1.13 s,
    // past the end of the showing.
    Frames(24);  // 1.0 s: the scale-down begins
    EXPECT_TRUE(animator->IsShowing());
    Frames(7);
    EXPECT_FALSE(animator->IsShowing());
    EXPECT_FALSE(Box(*shown).activeSelf());
    const Vec3 home = shown == &animator->leftTextComponent ? homes[0] : homes[1];
    EXPECT_EQ(Box(*shown).transform().position(), home);
    // Now the next request is served.
    animator->ShowText("Again");
    EXPECT_TRUE(animator->IsShowing());
}

TEST_F(TextAnimatorTest, PicksFromItsTextsAndTiltsEitherSideWithinItsRanges) {
    // The seed makes the sequence of sides and tilts repeatable, which the minimum counts at the
    // end rely on.
    Random::Seed(7);
    // With a single text to pick from, the random choice has a known result.
    animator->texts = {"Only one"};
    int left = 0, right = 0;
    for (int i = 0; i < 40; ++i) {
        animator->ShowText();
        Frames(7);
        const TextComponent* shown = Shown();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text->text, "Only one");
        const Transform& t = Box(*shown).transform();
        const bool isLeft = shown == &animator->leftTextComponent;
        (isLeft ? left : right) += 1;
        // The left box is turned half a turn about y, so the same negative z range makes it lean
        // the other way.
        EXPECT_EQ(t.localEulerAngles().y, isLeft ? 180.0f : 0.0f);
        EXPECT_GE(t.localEulerAngles().z, -35.0f);
        EXPECT_LE(t.localEulerAngles().z, -5.0f);
        const Vec3 home = isLeft ? homes[0] : homes[1];
        // The shift is measured from the home of the side in use, at most 55 across and 45 up or
        // down.
        EXPECT_LE(std::abs(t.position().x - home.x), 55.0f);
        EXPECT_LE(std::abs(t.position().y - home.y), 45.0f);
        // 70 frames in all, or 1.17 s: the showing must be over, or the next ShowText would be
        // ignored.
        Frames(63);
        ASSERT_FALSE(animator->IsShowing());
    }
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
}

TEST_F(TextAnimatorTest, NothingToShowIsLoggedAndLeavesItReady) {
    animator->texts.clear();
    animator->ShowText();
    EXPECT_FALSE(animator->IsShowing());
    EXPECT_EQ(Shown(), nullptr);
    // The log has been kept since the fixture was built, so a count of one also shows that the
    // setup logged nothing.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "TextAnimator has no texts to pick from");

    // A label missing from the scene: that side logs and shows nothing.
    animator->leftTextComponent.text = nullptr;
    // Both sides lose their text because the side is picked by the animator; whichever it takes
    // adds one message, making two.
    animator->rightTextComponent.text = nullptr;
    animator->ShowText("Hi");
    EXPECT_FALSE(animator->IsShowing());
    EXPECT_EQ(logs.size(), 2u);
    // An active box alone would be no failure, since at zero scale it cannot be seen.
    EXPECT_FALSE(Box(animator->leftTextComponent).activeSelf() &&
                 Box(animator->leftTextComponent).transform().localScale().x > 0);
}

}  // namespace
}  // namespace bv
