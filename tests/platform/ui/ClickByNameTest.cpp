/*
 * Looks up UI controls by object name and checks that a name reaches a control only when a player
 * could press it. Every test gets a new fixture and so its own scene. Click counters, listener
 * logs and the focused field show what a call caused. Later siblings draw above earlier ones, so
 * the order in which a test creates its elements decides which of them is covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/UiTestScene.h"

namespace bv {
namespace {

class UiClickByName : public ::testing::Test {
  protected:
    // Copies the names into strings of its own in the order ListControls gives them, so one
    // comparison checks both content and order.
    std::vector<std::string> Names() {
        std::vector<UISystem::ControlInfo> list;
        ui.ui.ListControls(list);
        std::vector<std::string> names;
        for (const auto& c : list) {
            names.emplace_back(c.name);
        }
        return names;
    }
    test::UiTestScene ui;
};

TEST_F(UiClickByName, ClicksTheTopmostReachableControlOfThatName) {
    int menuSettings = 0, pauseSettings = 0;
    GameObject* menu = ui.Panel("MainMenu");
    ui.AddButton("Settings", menu, {100, 100}, {200, 100}, &menuSettings);
    // This panel comes after MainMenu and covers it. The two buttons do not overlap (y 100..200
    // against 900..1000), so it is the panel that hides the menu's button.
    GameObject* pause = ui.Panel("PausePanel");
    ui.AddButton("Settings", pause, {600, 900}, {200, 100}, &pauseSettings);

    EXPECT_TRUE(ui.ui.ClickByName("Settings"));
    EXPECT_EQ(pauseSettings, 1);
    EXPECT_EQ(menuSettings, 0);

    pause->SetActive(false);
    EXPECT_TRUE(ui.ui.ClickByName("Settings"));
    EXPECT_EQ(menuSettings, 1);
    EXPECT_FALSE(ui.ui.ClickByName("Resume"));
}

TEST_F(UiClickByName, RefusesControlsThatAPlayerCouldNotPress) {
    int clicks = 0;
    Button* b = ui.AddButton("Play", nullptr, {100, 100}, {200, 100}, &clicks);
    // All cases share one button and one cover, so each must undo its own change. The lambdas
    // capture nothing, which lets them convert to plain function pointers; the objects come in as
    // arguments.
    struct Case {
        const char* what;
        void (*apply)(Button&, GameObject& cover);
        void (*undo)(Button&, GameObject& cover);
    };
    GameObject* cover = ui.Panel("Cover");  // above the button, inactive unless a case needs it
    cover->SetActive(false);
    const Case cases[] = {
        {"not interactable", [](Button& x, GameObject&) { x.interactable = false; },
         [](Button& x, GameObject&) { x.interactable = true; }},
        {"disabled", [](Button& x, GameObject&) { x.SetEnabled(false); },
         [](Button& x, GameObject&) { x.SetEnabled(true); }},
        {"inactive", [](Button& x, GameObject&) { x.gameObject().SetActive(false); },
         [](Button& x, GameObject&) { x.gameObject().SetActive(true); }},
        {"covered by a panel", [](Button&, GameObject& c) { c.SetActive(true); },
         [](Button&, GameObject& c) { c.SetActive(false); }},
        {"slid off screen",
         [](Button& x, GameObject&) {
             // The button is 200 wide, so it now spans x -1080..-880, wholly left of the screen.
             x.rectTransform()->SetAnchoredPosition({-1080, 100});
         },
         [](Button& x, GameObject&) {
             x.rectTransform()->SetAnchoredPosition({100, 100});
         }},
        {"faded out",
         [](Button& x, GameObject&) { x.gameObject().AddComponent<CanvasGroup>()->alpha = 0; },
         [](Button& x, GameObject&) { x.gameObject().GetComponent<CanvasGroup>()->alpha = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply(*b, *cover);
        EXPECT_FALSE(ui.ui.ClickByName("Play"));
        EXPECT_EQ(ui.ui.FindControl("Play"), nullptr);
        c.undo(*b, *cover);
        // Finding the button again shows that the case's single change caused the refusal and that
        // the next case starts from a pressable button.
        EXPECT_EQ(ui.ui.FindControl("Play"), b);
    }
    // Zero also shows that FindControl, called twice per case, only looks up and does not click.
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(ui.ui.ClickByName("Play"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiClickByName, ListsExactlyTheControlsThatCanBeClickedInDrawingOrder) {
    GameObject* menu = ui.Panel("MainMenu");
    ui.AddButton("Play", menu, {100, 100}, {200, 100});
    ui.AddButton("Share", menu, {100, 300}, {200, 100})->interactable = false;
    ui.AddButton("Inventory", menu, {100, 500}, {200, 100});
    GameObject* alert = ui.Panel("Alert", false);  // no background: only its button covers
    ui.AddButton("OK", alert, {100, 500}, {200, 100});

    // Share is not interactable. Inventory lies under OK, which has the same rectangle and draws
    // later. Play ends at y 200 and stays clear.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Play", "OK"}));
}

TEST_F(UiClickByName, TypeByNameReplacesTheTextWithinTheLimitAndEndsTheEdit) {
    GameObject* o = ui.Element("Name", nullptr, {100, 100}, {600, 100});
    o->AddComponent<Image>();
    GameObject* label = ui.Element("Label", o, {0, 0}, {600, 100});
    auto* field = o->AddComponent<InputField>();
    field->textComponent = label->AddComponent<Text>();
    // The limit counts code points: the five that are kept take seven bytes in UTF-8, as ë and Å
    // need two each.
    field->characterLimit = 5;
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    field->SetTextWithoutNotify("old");

    ASSERT_TRUE(ui.ui.TypeByName("Name", "Zoë Ångström"));
    EXPECT_EQ(field->text(), "Zoë Å");  // five code points, none split
    EXPECT_EQ(field->textComponent->text, "Zoë Å");
    // One entry: listeners hear the final text once, with no separate step for clearing the old
    // text.
    EXPECT_EQ(changes, (std::vector<std::string>{"Zoë Å"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Zoë Å"}));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(ui.ui.TypeByName("Label", "x"));  // not a field
}

TEST_F(UiClickByName, ATapElsewhereEndsTheEditBeforeTheTappedButtonReacts) {
    GameObject* o = ui.Element("Idea", nullptr, {100, 100}, {600, 100});
    o->AddComponent<Image>();
    auto* field = o->AddComponent<InputField>();
    std::string submitted = "<none>";
    std::vector<std::string> log;
    field->onEndEdit.AddListener([&](const std::string& t) { log.push_back("end " + t); });
    Button* submit = ui.AddButton("Submit", nullptr, {100, 400}, {200, 100});
    // Reads the field at the moment of the click, so the log records the order of the events and
    // the text the button sees.
    submit->onClick.AddListener([&] { log.push_back("submit " + field->text()); });

    ui.ui.Tap({200, 150});
    ASSERT_TRUE(field->IsFocused());
    EXPECT_EQ(ui.ui.focusedField(), field);
    field->AppendText("Hi");
    field->AppendText("!");
    // Removes the "!" again, leaving "Hi" for both log entries.
    field->Backspace();
    ui.ui.ClickByName("Submit");
    EXPECT_EQ(log, (std::vector<std::string>{"end Hi", "submit Hi"}));
    EXPECT_EQ(ui.ui.focusedField(), nullptr);
    field->AppendText("ignored");  // not focused any more
    EXPECT_EQ(field->text(), "Hi");
}

}  // namespace
}  // namespace bv
