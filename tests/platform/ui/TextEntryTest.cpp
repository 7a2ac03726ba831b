// Typing into text fields: the frame's edits from Input reach the focused
// field, focus moves with taps and Tab/Enter, the caret marks the end of the
// text and blinks, and long text stays in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/UiTestScene.h"
#include "support/Frame.h"

namespace bv {
namespace {

class TextEntry : public ::testing::Test {
  protected:
    // A field as the game's forms build it: a face, the text and a caret
    // under the text's object. Text rect = the field's rect.
    InputField* AddField(const std::string& name, Vec2 topLeft, Vec2 size, bool multiLine = false) {
        GameObject* o = ui.Element(name, form, topLeft, size);
        o->AddComponent<Image>();
        GameObject* label = ui.Element("Text", o, {0, 0}, size);
        auto* text = label->AddComponent<Text>();
        text->fontSize = 50;  // 30 wide, 60 high in the fixed metric
        text->alignment = multiLine ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft;
        auto* caret = ui.Element("Caret", label, {0, 0}, {4, 60})->AddComponent<Image>();
        caret->raycastTarget = false;
        auto* field = o->AddComponent<InputField>();
        field->textComponent = text;
        field->caret = caret;
        field->multiLine = multiLine;
        return field;
    }
    void SetUp() override {
        form = ui.Panel("Form");
        name = AddField("Name", {100, 100}, {600, 100});
        score = AddField("Score", {100, 300}, {600, 100});
        idea = AddField("Idea", {100, 500}, {600, 300}, true);
    }
    Input& input() { return ui.engine.input(); }
    // Runs frames of `seconds` each until `total` seconds have passed.
    void Wait(double total, double step = test::kFrameSeconds) {
        for (double t = 0; t < total - 1e-9; t += step) {
            ui.engine.Frame(SecondsToNanos(step));
        }
    }
    // The caret's drawn quad this frame, null when it is not drawn.
    const NullRenderBackend::RecordedUi* CaretDraw(InputField* field) {
        return ui.backend.FindUi(field->caret->gameObject());
    }

    test::UiTestScene ui;
    GameObject* form = nullptr;
    InputField *name = nullptr, *score = nullptr, *idea = nullptr;
};

TEST_F(TextEntry, TheFramesEditsGoInOrderToTheFieldTappedInThatFrameOnly) {
    input().Tap({200, 150});  // Name
    input().TypeText("Zoë");
    input().PressBackspace();  // the whole ë, both of its bytes
    input().TypeText("e ");
    input().TypeText("Å");
    ui.Frame();
    EXPECT_EQ(name->text(), "Zoe Å");
    EXPECT_TRUE(name->IsFocused());
    EXPECT_EQ(score->text(), "");

    input().TypeText("x");
    input().Tap({200, 350});  // Score: the tap comes first, the typing follows it
    ui.Frame();
    EXPECT_EQ(name->text(), "Zoe Å");
    EXPECT_EQ(score->text(), "x");
    EXPECT_FALSE(name->IsFocused());

    input().Tap({900, 1500});  // on the panel, off every field
    input().TypeText("lost");
    input().PressBackspace();
    ui.Frame();
    EXPECT_EQ(score->text(), "x");
    EXPECT_EQ(ui.ui.focusedField(), nullptr);
}

TEST_F(TextEntry, NextGoesThroughTheReachableFieldsInOrderAndEndsAfterTheLast) {
    GameObject* cover = ui.Panel("Alert");  // covers nothing yet
    cover->SetActive(false);
    score->gameObject().SetActive(false);  // a hidden field is skipped
    std::vector<std::string> ended;
    idea->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    ui.ui.Tap({200, 150});
    EXPECT_TRUE(input().textInputWanted());
    // The focused field's screen rectangle, for an input method or keyboard.
    EXPECT_EQ(input().textInputAreaMin(), (Vec2{100, 100}));
    EXPECT_EQ(input().textInputAreaMax(), (Vec2{700, 200}));

    input().TypeText("Ann");
    input().PressNextField();
    input().TypeText("more ideas");
    ui.Frame();
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_EQ(idea->text(), "more ideas");
    EXPECT_EQ(ui.ui.focusedField(), idea);
    EXPECT_EQ(input().textInputAreaMin(), (Vec2{100, 500}));

    input().PressNextField();
    ui.Frame();
    EXPECT_EQ(ui.ui.focusedField(), nullptr);
    EXPECT_FALSE(idea->IsFocused());
    EXPECT_FALSE(input().textInputWanted());
    EXPECT_EQ(ended, (std::vector<std::string>{"more ideas"}));

    // Fields under another panel cannot be reached by Next either.
    score->gameObject().SetActive(true);
    ui.ui.Tap({200, 150});
    ui.ui.FocusNext();
    EXPECT_EQ(ui.ui.focusedField(), score);
    cover->SetActive(true);
    ui.ui.FocusNext();
    EXPECT_EQ(ui.ui.focusedField(), nullptr);
    cover->SetActive(false);
    ui.ui.FocusNext();  // with nothing focused: the first field
    EXPECT_EQ(ui.ui.focusedField(), name);
}

TEST_F(TextEntry, PastedAndTypedTextIsOneLineOfPrintableCharactersWithinTheLimit) {
    struct Case {
        const char* pasted;
        int limit;
        const char* kept;
    };
    const Case cases[] = {
        {"two\r\nlines", 0, "two lines"},
        {"a\tb\nc\rd", 0, "a b c d"},
        {"bell\a, escape\x1b[0m, del\x7f", 0, "bell, escape[0m, del"},
        {"\xc2\x85next line", 0, "next line"},  // a C1 control, two bytes
        {"日本語のテキスト", 3, "日本語"},      // never half a character
        {"€€", 1, "€"},
    };
    for (const Case& c : cases) {
        name->SetTextWithoutNotify("");
        name->characterLimit = c.limit;
        ui.ui.Tap({200, 150});
        input().Paste(c.pasted);
        ui.Frame();
        EXPECT_EQ(name->text(), c.kept) << c.pasted;
    }
    name->characterLimit = 4;
    name->SetTextWithoutNotify("abc");
    ui.ui.Tap({200, 150});
    input().TypeText("de");  // typing stops at the limit too
    input().Paste("fg");
    ui.Frame();
    EXPECT_EQ(name->text(), "abcd");
}

TEST_F(TextEntry, TheCaretShowsOnlyInTheFocusedFieldAtTheEndOfItsText) {
    name->SetText("Hello");
    ui.Frame();
    EXPECT_EQ(CaretDraw(name), nullptr);
    ui.ui.Tap({200, 150});
    ui.Frame();
    ASSERT_NE(CaretDraw(name), nullptr);
    EXPECT_EQ(CaretDraw(score), nullptr);
    EXPECT_EQ(CaretDraw(idea), nullptr);
    // Five characters of 30: the caret starts just after x = 100 + 150, and
    // the line (60 high) is in the middle of the 100-high field.
    const float gap = InputField::kCaretGap;
    const auto* c = CaretDraw(name);
    EXPECT_NEAR(c->draw.corners[0].x, 250 + gap, 0.01f);
    EXPECT_NEAR(c->draw.corners[1].x, 250 + gap + InputField::kCaretWidth, 0.01f);
    EXPECT_NEAR(c->draw.corners[0].y, 120, 0.01f);
    EXPECT_NEAR(c->draw.corners[3].y, 180, 0.01f);

    input().PressBackspace();
    ui.Frame();
    c = CaretDraw(name);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->draw.corners[0].x, 220 + gap, 0.01f);

    ui.ui.Tap({200, 600});  // Idea: the caret moves there
    ui.Frame();
    EXPECT_EQ(CaretDraw(name), nullptr);
    c = CaretDraw(idea);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->draw.corners[0].x, 100 + gap, 0.01f);  // empty: at the start
    EXPECT_NEAR(c->draw.corners[0].y, 500, 0.01f);        // top line
}

TEST_F(TextEntry, TheCaretBlinksInUnscaledTimeAndStaysOnWhileThePlayerTypes) {
    const float scale = Time::timeScale();
    ui.ui.Tap({200, 150});
    Time::SetTimeScale(0);  // a paused game: the caret still blinks
    Wait(0.5);
    EXPECT_NE(CaretDraw(name), nullptr);
    Wait(0.1);
    EXPECT_EQ(CaretDraw(name), nullptr);  // 0.6 s: in its off half
    EXPECT_FALSE(name->caretShown());
    Wait(0.5);
    EXPECT_NE(CaretDraw(name), nullptr);  // 1.1 s: on again
    Wait(0.5);
    EXPECT_EQ(CaretDraw(name), nullptr);  // 1.6 s: off
    input().TypeText("a");
    ui.Frame();
    EXPECT_NE(CaretDraw(name), nullptr);  // typing shows it at once
    Wait(0.4);
    EXPECT_NE(CaretDraw(name), nullptr);  // and it starts its blink again
    Time::SetTimeScale(scale);
}

TEST_F(TextEntry, LongTextKeepsItsEndInView) {
    // One line of 600 holds 19 characters of 30 beside the caret: the
    // field shows the end, where typing goes, and keeps the whole text.
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    name->SetText(alphabet);
    EXPECT_EQ(name->text(), alphabet);
    EXPECT_EQ(name->textComponent->text, alphabet.substr(26 - 19));

    // The 600 x 300 box holds five lines of 20 characters: breaks come after
    // spaces, a word too long for a line is cut, and when there are more
    // lines than fit, the last ones are shown.
    idea->SetText("one two three four five six seven eight nine ten eleven twelve");
    EXPECT_EQ(idea->textComponent->text,
              "one two three four \nfive six seven eight \nnine ten eleven \ntwelve");
    idea->SetText(alphabet + " " + alphabet);
    EXPECT_EQ(idea->textComponent->text,
              "abcdefghijklmnopqrst\nuvwxyz \nabcdefghijklmnopqrst\nuvwxyz");
    const std::string tokens =
        "a b c d e f g h i j k l m n o p q r s t u v w x y z 1 2 3 4 5 6 7 8 9 0 ";
    idea->SetText(tokens + tokens + "end");  // eight lines, ten tokens a line
    EXPECT_EQ(idea->text(), tokens + tokens + "end");
    EXPECT_EQ(idea->textComponent->text,
              "5 6 7 8 9 0 a b c d \ne f g h i j k l m n \no p q r s t u v w x \n"
              "y z 1 2 3 4 5 6 7 8 \n9 0 end");
}

TEST(TextInput, SpaceAndZeroAreTextNotDeveloperKeysWhileAFieldWantsTyping) {
    Input input;
    input.SetTextInput(true, {0, 0}, {10, 10});
    input.PressKey(Key::Space);
    input.PressKey(Key::Zero);
    input.PressKey(Key::Back);  // the back key still closes the form
    input.BeginFrame();
    EXPECT_FALSE(input.KeyDown(Key::Space));
    EXPECT_FALSE(input.KeyDown(Key::Zero));
    EXPECT_TRUE(input.KeyDown(Key::Back));
    input.SetTextInput(false);
    input.PressKey(Key::Space);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyDown(Key::Space));
    EXPECT_TRUE(input.textEdits().empty());
}

}  // namespace
}  // namespace bv
