// The panels of a run and the main menu on their own (no run controller):
// the HUD's clock and score pop, the menu's captions, pulse and sounds.
#include <gtest/gtest.h>

#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/loop/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UserInterfaceScene.h"
#include "ui/panels/GamePanelController.h"
#include "ui/panels/MainMenuController.h"
#include "ui/panels/PausePanelController.h"

namespace bv {
namespace {

using KasmoModules::EventCore::Managers::EventManager;
using test::UserInterfaceScene;

TEST(HudClock, TextRoundsHalvesToEvenAndNeverReadsSixtySeconds) {
    struct Case {
        int minutes;
        float seconds;
        const char* text;
    };
    // Ties go to the even number: 0.5 gives 0 and 2.5 gives 2, but 3.5 gives 4. A result of 60
    // carries into the minutes, so 59.5 reads 1:00 and 9 min 59.9 s reads 10:00. Minutes are not
    // folded into hours, hence 125:07.
    const Case cases[] = {
        {0, 0.0f, "0:00"},     {0, 0.5f, "0:00"},  {0, 0.51f, "0:01"}, {0, 2.5f, "0:02"},
        {0, 3.5f, "0:04"},     {0, 5.2f, "0:05"},  {2, 42.7f, "2:43"}, {12, 0.0f, "12:00"},
        {125, 7.0f, "125:07"}, {0, 59.4f, "0:59"}, {0, 59.5f, "1:00"}, {9, 59.9f, "10:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GamePanelController::TimeText(c.minutes, c.seconds), c.text)
            << c.minutes << " min " << c.seconds << " s";
    }
}

class HudPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        UIManager::RenderPanel(EnumUI::GamePanel);
        hud = scene.Controller<GamePanelController>(EnumUI::GamePanel);
        ASSERT_NE(hud, nullptr);
    }
    // The time scale is static and outlives the fixture, so a test that ends paused would
    // otherwise freeze the clock of the next one.
    void TearDown() override { Time::SetTimeScale(1); }

    UserInterfaceScene scene;
    GamePanelController* hud = nullptr;
};

TEST_F(HudPanel, ClockWaitsItsFirstDelayThenRollsOverWithoutSixty) {
    EXPECT_EQ(hud->timeText->text, "0:00");
    EXPECT_EQ(hud->scoreText->text, "0");
    scene.Run(GamePanelController::ClockStartDelay + 0.45);
    EXPECT_EQ(hud->timeText->text, "0:00");  // 0.45 s counted: still rounds to 0
    // This brings the counted time to 0.55 s, past the tie at 0.5, so the text moves on to 1.
    scene.Run(0.1);
    EXPECT_EQ(hud->timeText->text, "0:01");
    // The rest of the first minute and into the second, every frame.
    bool sawSixty = false;
    // Because of the rounding, 1:00 is due from 59.5 counted seconds on, before the minute is
    // really full.
    bool sawNextMinuteEarly = false;
    // The 3600 frames add a minute to the 0.55 s already counted. The clock ends near 60.55 s,
    // which rounds to 1:01.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        scene.Frame();
        sawSixty |= hud->timeText->text.find(":60") != std::string::npos;
        sawNextMinuteEarly |= hud->timeText->text == "1:00";
    }
    EXPECT_FALSE(sawSixty);
    EXPECT_TRUE(sawNextMinuteEarly);
    EXPECT_EQ(hud->timeText->text, "1:01");
}

TEST_F(HudPanel, ClockStandsStillWhilePaused) {
    scene.Run(3);
    // Comparing with the text's own earlier value keeps the test independent of the length of the
    // start delay.
    const std::string before = hud->timeText->text;
    Time::SetTimeScale(0);
    scene.Run(5);
    EXPECT_EQ(hud->timeText->text, before);
}

TEST_F(HudPanel, ScorePopsAndShowsTheValueAtItsPeak) {
    // The new value must not show at once: 0.05 s in, the label is growing with the old text, by
    // 0.12 s it shows 5, and by 0.32 s it is back at its normal size.
    hud->SetScore(5);
    EXPECT_EQ(hud->scoreText->text, "0");
    scene.Run(0.05);
    EXPECT_GT(hud->scoreTextRect->transform().localScale().x, 1.0f);
    EXPECT_EQ(hud->scoreText->text, "0");
    scene.Run(0.07);
    EXPECT_EQ(hud->scoreText->text, "5");
    scene.Run(0.2);
    EXPECT_FLOAT_EQ(hud->scoreTextRect->transform().localScale().x, 1.0f);

    // Four in one frame (a close call) overlap; a pause holds them.
    for (int s = 6; s <= 9; ++s) {
        hud->SetScore(s);
    }
    // A whole second at scale 0 is far longer than a pop, so the old 5 shows that the pops are
    // held and not just slow.
    Time::SetTimeScale(0);
    scene.Run(1);
    EXPECT_EQ(hud->scoreText->text, "5");
    Time::SetTimeScale(1);
    // The same 0.12 s that one pop needed is enough for the last of the four values, so
    // overlapping pops must not queue up one after another.
    scene.Run(0.12);
    EXPECT_EQ(hud->scoreText->text, "9");
}

TEST_F(HudPanel, BackKeyPausesWithThePausePanelOnTop) {
    scene.PressBack();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const auto panels = UIManager::Panels();
    // The list runs from the bottom panel to the top one. The game panel below must stay in the
    // Rendering state, not be hidden by the pause.
    EXPECT_EQ(panels.back(), (UIManager::PanelEntry{EnumUI::PausePanel, EnumUIState::Rendering}));
    EXPECT_EQ(panels.front(), (UIManager::PanelEntry{EnumUI::GamePanel, EnumUIState::Rendering}));
}

TEST(MainMenuPanel, CaptionsFollowTheirEventsWhileShown) {
    UserInterfaceScene scene;
    UIManager::InitUiManager();
    auto* menu = scene.Controller<MainMenuController>(EnumUI::MainMenu);
    ASSERT_NE(menu, nullptr);
    // Raised once the menu is up, so the captions have to come from its listeners. The level gets
    // a prefix, the coins are the bare number.
    EventManager::Raise(Events::LevelChangeEvent(Events::E::Launch, 7));
    EventManager::Raise(Events::CoinUpdateEvent(Events::E::Launch, 350));
    EXPECT_EQ(menu->levelText->text, "Level 7");
    EXPECT_EQ(menu->coinText->text, "350");
}

TEST(MainMenuPanel, PulseRunsOnlyWhileShown) {
    UserInterfaceScene scene;
    UIManager::InitUiManager();
    auto* menu = scene.Controller<MainMenuController>(EnumUI::MainMenu);
    ASSERT_NE(menu, nullptr);
    scene.Run(0.4);
    EXPECT_GT(menu->playTextRect->transform().localScale().x, 1.01f);
    // Hiding the menu in mid-pulse must put the scale back to exactly 1, not leave the text partly
    // grown.
    UIManager::FlushPanel(false);
    EXPECT_EQ(menu->playTextRect->transform().localScale(), (Vec3{1, 1, 1}));
    UIManager::RenderPanel(EnumUI::MainMenu);
    scene.Run(0.8);  // one pulse (not two piled up) reaches its peak here
    EXPECT_NEAR(menu->playTextRect->transform().localScale().x, MainMenuController::PulseScale,
                0.01f);
}

TEST(MainMenuPanel, SettingsAndInventorySoundTheButtonFeedbackDoesNot) {
    struct Case {
        const char* control;
        bool sound;
    };
    for (const Case& c :
         {Case{"Settings", true}, Case{"Inventory", true}, Case{"Feedback", false}}) {
        // A fresh scene per control keeps the sound of one click from being heard in the next
        // case.
        UserInterfaceScene scene;
        UIManager::InitUiManager();
        scene.Run(0.3);
        ASSERT_TRUE(scene.ui.ClickByName(c.control)) << c.control;
        const float heard = scene.Heard(UserInterfaceScene::kOtherHz, 0.15);
        // Comparing with the flag checks both ways: the first two controls must exceed the level,
        // and Feedback must stay at or below it.
        EXPECT_EQ(heard > 0.3f, c.sound) << c.control << " " << heard;
    }
}

// A handler of a panel with another above it acts on nothing: the pause
// panel under its settings neither resumes nor goes home, which would close
// the settings instead and let the run go on under the pause panel.
TEST(CoveredPanel, HandlersOfAPanelUnderAnotherDoNothing) {
    using Handler = void (PausePanelController::*)();
    // The handlers are called directly through member pointers, since the point is what they do
    // when the panel is covered, not whether a tap could reach them.
    for (Handler handler :
         {&PausePanelController::ButtonResumeGame, &PausePanelController::ButtonLoadHome}) {
        UserInterfaceScene scene;
        UIManager::RenderPanel(EnumUI::GamePanel);
        UIManager::RenderPanel(EnumUI::PausePanel);
        // Stopped by hand, so that a handler which resumed the game would show up as a changed
        // time scale.
        Time::SetTimeScale(0);
        UIManager::RenderPanel(EnumUI::Settings);
        const auto before = UIManager::Panels();
        auto* pause = scene.Controller<PausePanelController>(EnumUI::PausePanel);
        ASSERT_NE(pause, nullptr);
        (pause->*handler)();
        // Comparing the whole list catches a closed settings panel as well as a closed pause panel
        // or a changed state.
        EXPECT_EQ(UIManager::Panels(), before);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        // Restored within the loop, so the second handler's scene starts with time running.
        Time::SetTimeScale(1);
    }
}

}  // namespace
}  // namespace bv
