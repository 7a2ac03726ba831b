// Where two things can happen in either order during a run (taps during a
// fade or a panel animation, the back key on a panel that is leaving, a
// crash while the camera glides, delayed steps and advert outcomes that
// arrive after the run they belong to), each test plays one such race on the
// real game and checks the single state it must end in.
#include <gtest/gtest.h>

#include <initializer_list>

#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameManagerAccess.h"
#include "support/RunHarness.h"
#include "support/WorldHarness.h"
#include "ui/panels/ContinuePanelController.h"
#include "ui/panels/GameOverPanelController.h"
#include "ui/panels/GamePanelController.h"
#include "ui/panels/LevelCompletePanel.h"
#include "ui/panels/MainMenuController.h"
#include "ui/panels/PausePanelController.h"

namespace bv {
namespace {

using test::RunHarness;
using P = UIManager::PanelEntry;
constexpr auto R = RunHarness::R;
constexpr auto H = RunHarness::H;

// Every panel hidden except `shown`, which is the top.
void ExpectOnlyShowing(const RunHarness& h, EnumUI shown) {
    const auto panels = h.panels();
    ASSERT_FALSE(panels.empty());
    EXPECT_EQ(panels.back(), (P{shown, R}));
    for (const P& p : panels) {
        EXPECT_EQ(p.state, p.id == shown ? R : H) << ToString(p.id);
    }
}

// Race: Next tapped twice in one frame, then again and with the back key
// during the fade. Now: the score is banked once and one level is skipped
// to, never two.
TEST(RunRaces, NextTwiceAndTheBackKeyDuringTheFadeBankOnceAndAdvanceOneLevel) {
    RunHarness h;
    test::EventCounter<Events::LevelChangeEvent> levelChanges;
    ASSERT_TRUE(h.FinishLevel());
    const int score = h.gm().GetScore();
    ASSERT_TRUE(h.RunUntil([&] { return h.host.ui().FindControl("Next") != nullptr; }, 1));
    ASSERT_TRUE(h.DoubleClick("Next"));
    h.Click("Next");  // still on screen behind the fading image
    h.Back();
    ASSERT_TRUE(h.BackOnMenu());
    h.Back();  // the menu's back key: nothing
    h.Run(1);
    EXPECT_EQ(h.gm().GetCoins(), score);
    EXPECT_EQ(h.gm().GetCurrentLevel(), 2);
    EXPECT_EQ(h.store.GetInt(GameManager::LevelKey), 2);
    EXPECT_EQ(levelChanges.count, 1);
    ExpectOnlyShowing(h, EnumUI::MainMenu);
}

// Race: Restart tapped twice, then the back key (which also restarts)
// during the fade. Now: one reset, one button sound's worth of action.
TEST(RunRaces, RestartTwiceAndTheBackKeyDuringTheFadeResetOnce) {
    RunHarness h;
    h.host.ads().SetFill(false);
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(h.TopIs(EnumUI::GameOverPanel));
    ASSERT_TRUE(h.RunUntil([&] { return h.host.ui().FindControl("Restart") != nullptr; }, 1));
    test::EventCounter<Events::GameOverEvent> resets;
    const int run = h.gm().RunNumber();
    ASSERT_TRUE(h.DoubleClick("Restart"));
    h.Back();
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_EQ(h.gm().RunNumber(), run + 1);
    EXPECT_EQ(resets.count, 1);
    ExpectOnlyShowing(h, EnumUI::MainMenu);
}

// Race: Home tapped twice (the second tap lands on the leaving pause panel),
// then the HUD's back key and a tap during the home fade, while the HUD is
// the top panel again. Before: the back key paused behind the fade (time
// scale 0 froze the fade with the pause panel over the menu). Now: the back
// key and the tap do nothing and the run ends on the menu, unpaused.
TEST(RunRaces, HomeTwiceThenTheBackKeyAndATapDuringTheFadeEndOnTheMenu) {
    RunHarness h;
    h.StartRun();
    h.Run(0.5);
    h.Back();
    ASSERT_TRUE(h.ClickWhenReady("Home"));
    const int run = h.gm().RunNumber();
    h.Click("Home");
    h.Back();
    h.Click("Jump");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_TRUE(h.BackOnMenu());
    h.Run(1);
    EXPECT_EQ(h.gm().RunNumber(), run);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ExpectOnlyShowing(h, EnumUI::MainMenu);
}

// Race: Play tapped twice in one frame, and again while the menu slides
// away. Now: one start (one request of each advert, one HUD).
TEST(RunRaces, PlayTwiceStartsOneRun) {
    RunHarness h;
    ASSERT_TRUE(h.DoubleClick("Play"));
    h.Click("Play");
    h.Frame();
    h.Run(1);
    EXPECT_EQ(h.CountLogged("Loading interstitial ad"), 1);
    EXPECT_EQ(h.CountLogged("Start Game"), 1);
    EXPECT_EQ(h.panels(), (RunHarness::Panels{{EnumUI::MainMenu, H}, {EnumUI::GamePanel, R}}));
}

// Race: Continue tapped twice before the advert covers the screen. Now: one
// advert, one outcome.
TEST(RunRaces, ContinueTwiceShowsOneAdvert) {
    RunHarness h;
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(h.TopIs(EnumUI::ContinuePanel));
    ASSERT_TRUE(h.RunUntil([&] { return h.host.ui().FindControl("Continue") != nullptr; }, 1));
    ASSERT_TRUE(h.DoubleClick("Continue"));
    EXPECT_EQ(h.CountLogged("Showing rewarded ad"), 1);
    ASSERT_TRUE(h.host.ads().WatchToEnd());
    h.Run(0.2);
    EXPECT_EQ(h.CountLogged("Watched"), 1);
    EXPECT_TRUE(h.TopIs(EnumUI::GamePanel));
    EXPECT_TRUE(h.vehicle().IsGamePlaying());
}

// Race: the player declines (back key) while the rewarded advert is still on
// screen, then watches it to the end. Before: the late Watched flushed the
// game-over panel and continued a run the player had given up. Now: the
// outcome is logged and changes nothing.
TEST(RunRaces, AdvertWatchedAfterTheOfferWasDeclinedChangesNothing) {
    RunHarness h;
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(h.ClickWhenReady("Continue"));
    h.BackPastTheAdvert();  // declines: the game-over panel
    ASSERT_TRUE(h.TopIs(EnumUI::GameOverPanel));
    ASSERT_TRUE(h.host.ads().WatchToEnd());
    h.Run(0.5);
    EXPECT_EQ(h.CountLogged("Watched"), 1);
    EXPECT_TRUE(h.TopIs(EnumUI::GameOverPanel));
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
    EXPECT_FALSE(GameManagerTestAccess::HasRetried(h.gm()));
}

// Race: the rewarded advert's outcome arrives after the player declined
// and went home (a reset began). Now: nothing of it reaches the menu.
TEST(RunRaces, AdvertOutcomeAfterGoingHomeChangesNothing) {
    RunHarness h;
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(h.ClickWhenReady("Continue"));
    h.BackPastTheAdvert();  // decline: game over
    h.BackPastTheAdvert();  // restart: the reset begins
    ASSERT_TRUE(h.gm().IsResetting());
    ASSERT_TRUE(h.host.ads().WatchToEnd());
    ASSERT_TRUE(h.BackOnMenu());
    h.Run(1);
    ExpectOnlyShowing(h, EnumUI::MainMenu);
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
}

// Race: the vehicle crashes while the camera's glide is still under way (the
// glide's promise pending). Before: the glide's end started the wrecked
// vehicle again. Now: the crash stands and its panel follows.
TEST(RunRaces, CrashDuringTheCameraGlideIsNotUndoneByTheGlidesEnd) {
    RunHarness h;
    h.host.ads().SetFill(false);
    ASSERT_TRUE(h.Click("Play"));
    h.Run(0.3);
    ASSERT_TRUE(h.gm().IsStarting());
    h.gm().End();
    h.Run(1.2);
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
    EXPECT_EQ(h.CountLogged("Start Game"), 0);
    EXPECT_TRUE(h.TopIs(EnumUI::GameOverPanel));
}

// Race: a reset begins within the crash decision's second, or within the
// 2.6 s before the level-complete panel. Before: the delayed step of the old
// run put its panel over the menu. Now: it does nothing.
TEST(RunRaces, DelayedPanelsOfAResetRunNeverAppear) {
    for (const bool finished : {false, true}) {
        RunHarness h;
        if (finished) {
            h.StartRun();
            h.gm().EndLevel();  // what the finish line does
        } else {
            h.StartRun();
            h.CrashNow();
        }
        h.Run(0.5);
        h.gm().RestartGame();
        ASSERT_TRUE(h.BackOnMenu()) << finished;
        h.Run(3);
        ExpectOnlyShowing(h, EnumUI::MainMenu);
    }
}

// Race: the back key during the crash decision's second, when the top of
// the panel list is a hidden panel (the pause or the menu). Before: a hidden
// pause panel resumed and flushed again; a hidden game-over panel restarted
// under the coming continue offer. Now: nothing happens.
TEST(RunRaces, BackKeyWhileTheTopPanelIsHiddenDoesNothing) {
    RunHarness h;
    // Pause once, so the hidden pause panel is second in the list.
    h.StartRun();
    h.Back();
    h.Back();
    h.CrashNow();
    const auto beforeBack = h.panels();
    ASSERT_EQ(beforeBack.back().state, H);
    h.Back();
    EXPECT_EQ(h.panels(), beforeBack);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    h.Run(1.1);
    EXPECT_TRUE(h.TopIs(EnumUI::ContinuePanel));
}

// Race: ReturnMainMenu's delayed switch and the reset step fall due in the
// same frame, in an order that is the tween facility's. Before: whichever
// came second hid the menu the first had just shown. Now: the second sees
// the menu on top and leaves it, in either order.
TEST(RunRaces, MenuSwitchesOfTheHomeResetShowTheMenuOnceInEitherOrder) {
    for (const bool animatedFirst : {false, true}) {
        RunHarness h;
        h.StartRun();
        h.gm().DisablePlayerCollider();
        UIManager::FlushPanel(true);  // the HUD, as the reset step finds it
        GameManagerTestAccess::ShowMainMenuOnTop(h.gm(), animatedFirst);
        auto* menu = h.Panel<MainMenuController>(EnumUI::MainMenu);
        h.Run(0.1);  // the menu is sliding in
        const float x = menu->transform().localPosition().x;
        const auto shown = h.panels();
        GameManagerTestAccess::ShowMainMenuOnTop(h.gm(), !animatedFirst);
        h.Frame();
        // Neither hidden nor shown again: the slide goes on from where it was.
        EXPECT_EQ(h.panels(), shown) << animatedFirst;
        EXPECT_LT(menu->transform().localPosition().x, x) << animatedFirst;
        h.Run(1);
        EXPECT_TRUE(menu->gameObject().activeSelf()) << animatedFirst;
        ExpectOnlyShowing(h, EnumUI::MainMenu);
    }
    // And the real one.
    RunHarness h;
    h.StartRun();
    h.Back();
    ASSERT_TRUE(h.ClickWhenReady("Home"));
    h.Run(GameManager::FadeSeconds + 1);
    EXPECT_TRUE(h.Panel<MainMenuController>(EnumUI::MainMenu)->gameObject().activeSelf());
    ExpectOnlyShowing(h, EnumUI::MainMenu);
}

// Race: the run operations called again while a start (the camera's glide)
// or a reset (up to the fade's opaque moment) is in progress, whoever calls
// them. Now: each is ignored; the run in progress goes on as if alone.
TEST(RunRaces, RunOperationsAreIgnoredWhileAStartOrAResetIsInProgress) {
    const auto callAll = [](GameManager& gm) {
        gm.StartGame();
        gm.RestartGame();
        gm.ReturnMainMenu();
        gm.LoadNextLevel();
    };
    {
        RunHarness h;
        ASSERT_TRUE(h.Click("Play"));
        h.Run(0.2);
        ASSERT_TRUE(h.gm().IsStarting());
        const int run = h.gm().RunNumber();
        callAll(h.gm());
        // The glide that began with the tap on Play ends on time (0.85 s
        // after it), before one that a second start would have begun now.
        h.Run(0.75);
        EXPECT_TRUE(h.vehicle().IsGamePlaying());
        EXPECT_EQ(h.CountLogged("Loading interstitial ad"), 1);
        EXPECT_EQ(h.gm().RunNumber(), run);
        EXPECT_EQ(h.gm().GetCoins(), 0);
        EXPECT_EQ(h.gm().GetCurrentLevel(), 1);
        EXPECT_TRUE(h.TopIs(EnumUI::GamePanel));
    }
    {
        RunHarness h;
        h.StartRun();
        h.Run(1);
        h.gm().Score();
        h.gm().RestartGame();
        ASSERT_TRUE(h.gm().IsResetting());
        const int run = h.gm().RunNumber();
        callAll(h.gm());
        ASSERT_TRUE(h.BackOnMenu());
        EXPECT_EQ(h.gm().RunNumber(), run);
        EXPECT_EQ(h.gm().GetCoins(), 0);  // nothing banked by the ignored LoadNextLevel
        EXPECT_EQ(h.gm().GetCurrentLevel(), 1);
        EXPECT_FALSE(h.vehicle().IsGamePlaying());
        ExpectOnlyShowing(h, EnumUI::MainMenu);
    }
}

// Race: handlers of a run's panels reached while the panel is hidden (a tap
// during its leave animation, the back key while it is still the top of the
// list). Now: none of them acts.
TEST(RunRaces, HiddenRunPanelsIgnoreEveryHandler) {
    RunHarness h;
    // Every run panel shown once and hidden again: pause, continue offer
    // (declined), game over, level complete.
    h.StartRun();
    h.Back();
    h.Back();
    h.CrashToPanel();
    h.Back();
    ASSERT_TRUE(h.ClickWhenReady("Restart"));
    ASSERT_TRUE(h.BackOnMenu());
    ASSERT_TRUE(h.FinishLevel());
    ASSERT_TRUE(h.ClickWhenReady("Next"));
    ASSERT_TRUE(h.BackOnMenu());
    const auto before = h.panels();
    const int run = h.gm().RunNumber();
    const int coins = h.gm().GetCoins();

    auto* pause = h.Panel<PausePanelController>(EnumUI::PausePanel);
    auto* offer = h.Panel<ContinuePanelController>(EnumUI::ContinuePanel);
    auto* over = h.Panel<GameOverPanelController>(EnumUI::GameOverPanel);
    auto* done = h.Panel<LevelCompletePanel>(EnumUI::LevelCompletePanel);
    auto* hud = h.Panel<GamePanelController>(EnumUI::GamePanel);
    for (UIPanelBehaviour* p :
         std::initializer_list<UIPanelBehaviour*>{pause, offer, over, done, hud}) {
        ASSERT_NE(p, nullptr);
        ASSERT_FALSE(p->IsRendering()) << ToString(p->enumUI);
        p->OnBackButtonPressed();
    }
    pause->ButtonResumeGame();
    pause->ButtonLoadHome();
    pause->ButtonOpenSettings();
    offer->ButtonContinue();
    offer->Cancel();
    over->RestartGame();
    done->LoadMainMenu();
    hud->Jump();
    h.Run(1);
    EXPECT_EQ(h.panels(), before);
    EXPECT_EQ(h.gm().RunNumber(), run);
    EXPECT_EQ(h.gm().GetCoins(), coins);
    EXPECT_EQ(h.gm().GetCurrentLevel(), 2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(h.CountLogged("Showing rewarded ad"), 0);
}

// Race: a second fade asked for while one runs. Now: one fade at a time,
// while it darkens both share its opaque moment, and while it clears the
// new one darkens it again from where it stands.
TEST(RunRaces, OneFadeAtATime) {
    RunHarness h;
    GameManager& gm = h.gm();
    Image* image = gm.fadeImageRect->gameObject().GetComponent<Image>();
    int opaque = 0;
    GameManagerTestAccess::FadeEffect(gm).Then([&] { ++opaque; });
    h.Run(0.1);
    GameManagerTestAccess::FadeEffect(gm).Then([&] {
        ++opaque;
        EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    });
    h.Run(0.27);
    EXPECT_EQ(opaque, 2);
    h.Run(0.1);  // clearing
    const float clearing = image->color.a;
    ASSERT_LT(clearing, 1.0f);
    GameManagerTestAccess::FadeEffect(gm).Then([&] { ++opaque; });
    h.Frame();
    EXPECT_GE(image->color.a, clearing);  // darkening again, no jump
    h.Run(0.4);
    EXPECT_EQ(opaque, 3);
    h.Run(0.4);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_FALSE(gm.fadeImageRect->gameObject().activeSelf());
}

// Race: the continue panel is hidden (the advert was watched) before its 2 s
// call that shows the decline button. Before: the call still fired on the
// hidden panel, so the next offer showed the decline button from its first
// frame. Now: hiding cancels it; every offer waits its 2 s.
TEST(RunRaces, DeclineButtonWaitsItsDelayOnEveryOffer) {
    RunHarness h;
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(h.ClickWhenReady("Continue"));
    ASSERT_TRUE(h.host.ads().WatchToEnd());
    h.Run(3);  // past the call's due time, the panel hidden
    auto* offer = h.Panel<ContinuePanelController>(EnumUI::ContinuePanel);
    EXPECT_FALSE(offer->noThanksButton->gameObject().activeSelf());

    // The next run's offer.
    h.Run(5);
    h.CrashToPanel();
    ASSERT_TRUE(h.ClickWhenReady("Restart"));
    ASSERT_TRUE(h.BackOnMenu());
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(h.TopIs(EnumUI::ContinuePanel));
    h.Run(1.8);
    EXPECT_FALSE(offer->noThanksButton->gameObject().activeSelf());
    EXPECT_EQ(h.host.ui().FindControl("NoThanks"), nullptr);
    h.Run(0.3);
    EXPECT_TRUE(offer->noThanksButton->gameObject().activeSelf());
    EXPECT_LT(offer->noThanksText->color.a, 0.5f);  // fading in
    h.Run(1);
    EXPECT_FLOAT_EQ(offer->noThanksText->color.a, 1.0f);
    // Declining with it: the game-over panel.
    ASSERT_TRUE(h.Click("NoThanks"));
    EXPECT_TRUE(h.TopIs(EnumUI::GameOverPanel));
}

}  // namespace
}  // namespace bv
