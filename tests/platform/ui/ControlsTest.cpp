/*
 * Checks how an event copes with a listener list that changes during a call, and how a toggle and
 * a text field turn changes of value into notifications and visible state. The event test needs no
 * scene. The control tests build one, act through setters or clicks by name, and run a frame
 * before they look at what was drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UiTestScene.h"

namespace bv {
namespace {

TEST(UIEvent, ListenersAddedOrRemovedWhileInvokingTakeEffectAtOnceOrNextTime) {
    UIEvent<int> e;
    std::vector<int> calls;
    // Captured by reference below, because the second listener's id exists only after the first
    // listener has been added.
    int second = 0;
    const int first = e.AddListener([&](int v) {
        calls.push_back(v);
        e.RemoveListener(second);                                 // skipped this time already
        e.AddListener([&](int w) { calls.push_back(100 + w); });  // hears the next one
    });
    second = e.AddListener([&](int v) { calls.push_back(-v); });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_TRUE(e.RemoveListener(first));
    EXPECT_FALSE(e.RemoveListener(first));
    // Only the listener added during the first call is left, so this appends 100 + 2 = 102 and
    // adds no further listener.
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 102}));
    EXPECT_EQ(e.listenerCount(), 1);
}

TEST(Toggle, NotifiesOnlyRealChangesAndShowsItsCheckMarkWhileOn) {
    test::UiTestScene ui;
    GameObject* o = ui.Element("SfxToggle", nullptr, {100, 100}, {100, 100});
    o->AddComponent<Image>();
    auto* check = ui.Element("Check", o, {10, 10}, {80, 80})->AddComponent<Image>();
    auto* toggle = o->AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> heard;
    const int id = toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    toggle->SetIsOn(true);  // already on
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(ui.ui.ClickByName("SfxToggle"));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    // The backend is asked what was drawn, so a frame has to run before the change of state shows
    // there.
    ui.Frame();
    EXPECT_EQ(ui.backend.FindUi(check->gameObject()), nullptr);

    toggle->SetIsOnWithoutNotify(true);
    ui.Frame();
    EXPECT_NE(ui.backend.FindUi(check->gameObject()), nullptr);
    toggle->onValueChanged.RemoveListener(id);
    ui.ui.ClickByName("SfxToggle");
    // Still one entry: neither the silent set nor the click after the listener's removal was
    // heard.
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FALSE(toggle->isOn());
}

TEST(InputField, KeepsAtMostTheLimitShowsThePlaceholderWhenEmptyAndNotifiesChanges) {
    test::UiTestScene ui;
    GameObject* o = ui.Element("Score", nullptr, {100, 100}, {400, 100});
    o->AddComponent<Image>();
    auto* field = o->AddComponent<InputField>();
    field->textComponent = ui.Element("Text", o, {0, 0}, {400, 100})->AddComponent<Text>();
    auto* hint = ui.Element("Hint", o, {0, 0}, {400, 100})->AddComponent<Text>();
    hint->text = "Your score";
    field->placeholder = hint;
    field->characterLimit = 3;
    int changes = 0;
    field->onValueChanged.AddListener([&](const std::string&) { ++changes; });

    field->SetText("12345");
    EXPECT_EQ(field->text(), "123");
    EXPECT_FALSE(hint->enabled());
    field->SetText("12399");  // the same after the limit: no change
    EXPECT_EQ(changes, 1);
    field->SetText("");
    EXPECT_TRUE(hint->enabled());
    EXPECT_EQ(changes, 2);

    ui.ui.ClickByName("Score");
    // Four characters against a limit of three: the last is dropped whole, though each takes three
    // bytes in UTF-8. Backspace likewise removes a whole character.
    field->AppendText("€€€€");
    EXPECT_EQ(field->text(), "€€€");
    field->Backspace();
    EXPECT_EQ(field->text(), "€€");
    o->SetActive(false);  // hiding the form ends the edit
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ui.ui.focusedField(), nullptr);
}

}  // namespace
}  // namespace bv
