/*
 * Checks how a label's text is wrapped and shrunk to a box, against strings and sizes worked out
 * by hand from the fixed metric. A table covers single layouts, a second test changes one label
 * step by step to show that a kept layout is not reused once it is stale, and a third takes a
 * label through a whole frame and compares what the backend recorded with LayOut. The current
 * metrics are global, so a test that replaces them has to reset them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestScene.h"

namespace bv {
namespace {

// A label laid out in its box, with the fixed metric (0.6 em a character,
// lines of 1.2 em).
struct FitCase {
    const char* what;
    const char* text;
    Vec2 box;
    bool wrap, bestFit;
    float minFontSize;
    const char* laidOut;
    float fontSize;
};

class TextInItsBox : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextInItsBox, WrapsAndShrinksToItsBox) {
    const FitCase& c = GetParam();
    Text label;
    label.text = c.text;
    label.fontSize = 10;
    label.wrap = c.wrap;
    label.bestFit = c.bestFit;
    label.minFontSize = c.minFontSize;
    const Text::Layout set = label.LayOut(c.box);
    EXPECT_EQ(set.text, c.laidOut) << c.what;
    EXPECT_FLOAT_EQ(set.fontSize, c.fontSize) << c.what;
}

// At size 10 a character is 6 wide, so a 60 box holds ten: "one two three" (13) breaks after
// "two", while "three four" fits exactly. Shrinking to the width gives 30 / (10 x 0.6) = 5. In the
// height case two lines at 5 are 2 x 6 = 12 tall and just fit; at 6 they would need 14.4.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextInItsBox,
    ::testing::Values(
        FitCase{"as it is", "one two three", {30, 12}, false, false, 5, "one two three", 10},
        FitCase{
            "wrapped", "one two three four", {60, 100}, true, false, 5, "one two\nthree four", 10},
        FitCase{"shrunk to the width", "ABCDEFGHIJ", {30, 100}, false, true, 2, "ABCDEFGHIJ", 5},
        // Two lines at 10 would fit the width only by breaking a word.
        FitCase{"shrunk rather than a word broken",
                "abcdefghij kl",
                {36, 100},
                true,
                true,
                2,
                "abcdefghij\nkl",
                6},
        FitCase{"shrunk until the lines fit the height",
                "aa bb cc dd",
                {30, 12},
                true,
                true,
                2,
                "aa bb cc\ndd",
                5},
        FitCase{"at the smallest size, set as it comes",
                "abcdefghij",
                {30, 100},
                true,
                true,
                8,
                "abcdef\nghij",
                8},
        FitCase{"fits already", "ok", {60, 12}, true, true, 2, "ok", 10}));

// The layout is kept, and made again when anything it depends on changes.
TEST(TextInItsBox, IsLaidOutAgainWhenItsTextBoxOrMetricsChange) {
    Text label;
    label.fontSize = 10;
    label.wrap = true;
    label.text = "one two";
    EXPECT_EQ(label.LayOut({60, 100}).text, "one two");
    label.text = "one two three four";
    EXPECT_EQ(label.LayOut({60, 100}).text, "one two\nthree four");
    EXPECT_EQ(label.LayOut({120, 100}).text, "one two three four");
    label.bestFit = true;
    label.minFontSize = 1;
    EXPECT_FLOAT_EQ(label.LayOut({54, 12}).fontSize, 5);  // 18 characters of 3

    // Characters twice as wide: at 4, in two lines.
    struct Wide : TextMetrics {
        float Advance(char32_t, float fontSize) const override { return 1.2f * fontSize; }
    } wide;
    TextMetrics::SetCurrent(&wide);
    // At 5 "three four" would be 60 wide and break into a third line; at 4 it is 48 wide, and two
    // lines take 9.6 of the 12.
    const Text::Layout wideSet = label.LayOut({54, 12});
    const std::string wideText(wideSet.text);
    // The metrics object is a local, so the global pointer to it must be dropped before the test
    // ends.
    TextMetrics::SetCurrent(nullptr);
    EXPECT_EQ(wideText, "one two\nthree four");
    EXPECT_FLOAT_EQ(wideSet.fontSize, 4);
}

// What is drawn is the laid-out text at the chosen size, in pixels.
TEST(TextInItsBox, IsDrawnAsLaidOut) {
    test::UiTestScene ui;
    GameObject* o = ui.Element("Label", nullptr, {0, 0}, {60, 50});
    auto* label = o->AddComponent<Text>();
    label->text = "one two three four";
    label->fontSize = 20;
    label->wrap = true;
    label->bestFit = true;
    label->minFontSize = 1;
    ui.Frame();
    const auto* drawn = ui.backend.FindUi(*o);
    ASSERT_NE(drawn, nullptr);
    // At 13 "one two" is 54.6 wide and three lines are 46.8 tall; at 14 they would be 50.4, over
    // the 50 of the box.
    EXPECT_EQ(drawn->text, "one two\nthree\nfour");
    const Text::Layout set = label->LayOut({60, 50});
    // The drawn top edge, divided by the box width of 60, gives the canvas scale without assuming
    // it.
    const float pixelsPerUnit = (drawn->draw.corners[1] - drawn->draw.corners[0]).Length() / 60;
    EXPECT_NEAR(drawn->draw.fontSize, set.fontSize * pixelsPerUnit, 1e-3f);
    EXPECT_FLOAT_EQ(set.fontSize, 13);
}

}  // namespace
}  // namespace bv
