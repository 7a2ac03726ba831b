// A run through the real game: play, lift-off, crash with or without the
// continue offer, game over, finish line, pause, and the resets that bring
// back the menu.
#include <gtest/gtest.h>

#include <climits>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/Frame.h"
#include "support/GameManagerAccess.h"
#include "support/RunHarness.h"
#include "ui/panels/GamePanelController.h"
#include "ui/panels/MainMenuController.h"

namespace bv {
namespace {

using test::RunHarness;
using P = UIManager::PanelEntry;
constexpr auto R = RunHarness::R;
constexpr auto H = RunHarness::H;

// The start is bracketed in time: not yet after 0.8 seconds, but done after 0.9. Checking both
// sides catches a vehicle that starts early as well as one that starts late.
TEST(RunLifecycle, PlayShowsTheHudAndTheVehicleStartsOnlyWhenTheCameraArrives) {
    RunHarness h;
    const float cameraY = Camera::main()->transform().position().y;
    ASSERT_TRUE(h.Click("Play"));
    // The comparison covers order as well as state. The hidden menu stays in the list, and the
    // visible panel comes last.
    EXPECT_EQ(h.panels(), (RunHarness::Panels{{EnumUI::MainMenu, H}, {EnumUI::GamePanel, R}}));
    EXPECT_EQ(h.CountLogged("Loading interstitial ad"), 1);
    EXPECT_EQ(h.CountLogged("Loading rewarded ad"), 1);

    h.Run(0.8);
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
    EXPECT_EQ(h.CountLogged("Start Game"), 0);
    h.Run(0.1);
    EXPECT_TRUE(h.vehicle().IsGamePlaying());
    EXPECT_EQ(h.CountLogged("Start Game"), 1);
    EXPECT_GT(Camera::main()->transform().position().y, cameraY + 0.99f);
}

// The offer is bracketed between 0.9 and 1.05 seconds after the crash, so neither an immediate
// panel nor a much later one passes.
TEST(RunLifecycle, CrashOnlineWithARewardedAdvertOffersTheContinueAfterOneSecond) {
    RunHarness h;
    h.StartRun();
    h.CrashNow();
    EXPECT_FALSE(h.TopIs(EnumUI::GamePanel));  // the HUD goes at the crash
    h.Run(0.9);
    EXPECT_FALSE(h.TopIs(EnumUI::ContinuePanel));
    h.Run(0.15);
    EXPECT_EQ(h.panels(),
              (RunHarness::Panels{
                  {EnumUI::GamePanel, H}, {EnumUI::MainMenu, H}, {EnumUI::ContinuePanel, R}}));
    EXPECT_EQ(h.CountLogged("Rewarded ad loaded"), 1);
    EXPECT_EQ(h.gm().GetCoins(), 0);  // a crash banks nothing
}

// The continue is allowed once per run. The first crash is resolved by a watched advert and must
// keep score, clock and height; the second must go straight to game over.
TEST(RunLifecycle, WatchedAdvertContinuesWithScoreAndClockAndASecondCrashEndsTheRun) {
    RunHarness h;
    h.StartRun();
    h.Run(2);
    // Scores a point so that the score is not zero; a continue that reset it would otherwise go
    // unnoticed.
    h.gm().Score();
    h.CrashToPanel();
    ASSERT_TRUE(h.TopIs(EnumUI::ContinuePanel));
    const int score = h.gm().GetScore();
    auto* hud = h.Panel<GamePanelController>(EnumUI::GamePanel);
    const std::string clock = hud->timeText->text;
    const float crashedAtY = h.vehicle().transform().position().y;

    ASSERT_TRUE(h.ClickWhenReady("Continue"));
    ASSERT_TRUE(h.host.ads().WatchToEnd());
    h.Run(0.1);
    EXPECT_EQ(h.CountLogged("Watched"), 1);
    EXPECT_TRUE(h.TopIs(EnumUI::GamePanel));
    EXPECT_EQ(hud->scoreText->text, std::to_string(score));
    EXPECT_EQ(hud->timeText->text, clock);
    EXPECT_FALSE(h.gm().iscontinuing);
    EXPECT_TRUE(h.vehicle().IsGamePlaying());
    EXPECT_TRUE(h.vehicle().isTweenRunning);  // harmless while it flickers
    EXPECT_GE(h.vehicle().transform().position().y, crashedAtY);

    // After the flicker it is vulnerable again; no second offer, and the
    // network is not even looked at (offline now, yet nothing is logged).
    Reachability::SetOverride(NetworkReachability::NotReachable);
    // Long enough to outlast the flicker, during which a crash would not count.
    h.Run(7);
    h.CrashToPanel();
    EXPECT_TRUE(h.TopIs(EnumUI::GameOverPanel));
    EXPECT_EQ(h.CountLogged("Net not available!"), 0);
    // The run went on after the continue and may have scored more, so the earlier score is a lower
    // bound.
    EXPECT_GE(h.gm().GetScore(), score);
}

// Closing the advert early must leave the run as if no continue had been taken: game over, the
// vehicle stopped and the retry flag still unset.
TEST(RunLifecycle, AdvertClosedEarlyEndsTheRunWithoutAContinue) {
    RunHarness h;
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(h.ClickWhenReady("Continue"));
    ASSERT_TRUE(h.host.ads().CloseEarly());
    h.Run(1);  // the network's grace for a late reward
    EXPECT_EQ(h.CountLogged("Canceled"), 1);
    EXPECT_TRUE(h.TopIs(EnumUI::GameOverPanel));
    EXPECT_FALSE(h.vehicle().IsGamePlaying());
    EXPECT_FALSE(GameManagerTestAccess::HasRetried(h.gm()));
}

// Each case removes one of the two conditions for the offer and keeps the other. The log count
// tells them apart: the missing network is logged once when offline, and not at all when there is
// merely no advert.
TEST(RunLifecycle, NoOfferOfflineOrWithoutAnAdvert) {
    struct Case {
        const char* what;
        bool online;
        bool fill;
        int netLogs;
    };
    for (const Case& c : {Case{"offline", false, true, 1}, Case{"no fill", true, false, 0}}) {
        RunHarness h;
        h.host.ads().SetFill(c.fill);
        h.StartRun();
        // The network goes away after the run has started, so what counts is its state at the
        // crash.
        if (!c.online) {
            Reachability::SetOverride(NetworkReachability::NotReachable);
        }
        h.CrashToPanel();
        EXPECT_TRUE(h.TopIs(EnumUI::GameOverPanel)) << c.what;
        EXPECT_EQ(h.CountLogged("Net not available!"), c.netLogs) << c.what;
    }
}

TEST(RunLifecycle, RestartBringsBackTheMenuWithEverythingAtItsStart) {
    RunHarness h;
    // The start positions are read before anything moves and compared exactly after the reset.
    const Vec3 vehicleStart = h.vehicle().transform().position();
    const Vec3 cameraStart = Camera::main()->transform().position();
    const int level = h.gm().GetCurrentLevel();
    // Without an advert to show, the crash leads to the game over panel, where the Restart button
    // is.
    h.host.ads().SetFill(false);
    h.StartRun();
    h.Run(2);
    h.gm().Score();
    h.CrashToPanel();
    ASSERT_TRUE(h.TopIs(EnumUI::GameOverPanel));

    ASSERT_TRUE(h.ClickWhenReady("Restart"));
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_EQ(h.panels().back(), (P{EnumUI::MainMenu, R}));
    EXPECT_EQ(h.gm().GetScore(), 0);
    EXPECT_EQ(h.gm().GetCoins(), 0);
    EXPECT_EQ(h.gm().GetCurrentLevel(), level);
    EXPECT_EQ(h.vehicle().transform().position(), vehicleStart);
    EXPECT_EQ(Camera::main()->transform().position(), cameraStart);
    EXPECT_TRUE(h.vehicle().selfSpriteRenderer->isActiveAndEnabled());
    // Every panel but the menu is hidden.
    for (const P& p : h.panels()) {
        EXPECT_EQ(p.state, p.id == EnumUI::MainMenu ? R : H) << ToString(p.id);
    }

    // And a new run starts from there.
    h.StartRun();
    EXPECT_TRUE(h.TopIs(EnumUI::GamePanel));
    EXPECT_EQ(h.Panel<GamePanelController>(EnumUI::GamePanel)->scoreText->text, "0");
}

// Follows the score from the finish line into the coins and the saved data. Before the tap the
// stored level is still 1; after the reset the level, layout and menu texts must all show 2 and
// the run's score is zero again.
TEST(RunLifecycle, FinishedLevelBanksTheScoreStoresAndShowsTheNextLevel) {
    RunHarness h;
    ASSERT_TRUE(h.FinishLevel());
    const int score = h.gm().GetScore();
    ASSERT_GT(score, 0);
    EXPECT_EQ(h.store.GetInt(GameManager::LevelKey), 1);

    ASSERT_TRUE(h.ClickWhenReady("Next"));
    EXPECT_EQ(h.gm().GetCoins(), score);  // banked at the tap
    // Checked before waiting for the menu, so coins that were stored only during the reset would
    // fail here.
    EXPECT_EQ(h.store.GetInt(GameManager::CoinsKey), score);
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_EQ(h.gm().GetCurrentLevel(), 2);
    EXPECT_EQ(h.store.GetInt(GameManager::LevelKey), 2);
    EXPECT_EQ(h.CountLogged("Level increase 2"), 1);
    EXPECT_EQ(h.gm().GetLevelLayout().level, 2);
    EXPECT_EQ(h.gm().GetScore(), 0);
    auto* menu = h.Panel<MainMenuController>(EnumUI::MainMenu);
    EXPECT_EQ(menu->levelText->text, "Level 2");
    EXPECT_EQ(menu->coinText->text, std::to_string(score));
}

// The HUD disappearing marks the finish line. Stepping the player one frame at a time finds that
// moment closely enough to bracket the panel between 2.5 and 2.65 seconds.
TEST(RunLifecycle, LevelCompletePanelComesTwoPointSixSecondsAfterTheFinishLine) {
    RunHarness h;
    Autoplayer player(h.host);
    ASSERT_TRUE(player.TapPlay());
    // Up to the moment the HUD goes (the finish line).
    ASSERT_TRUE(h.RunUntil(
        [&] {
            player.PlayToOutcome(test::kFrameSeconds);
            return !h.TopIs(EnumUI::GamePanel);
        },
        300));
    h.Run(2.5);
    EXPECT_FALSE(h.TopIs(EnumUI::LevelCompletePanel));
    h.Run(0.15);
    EXPECT_TRUE(h.TopIs(EnumUI::LevelCompletePanel));
}

// One more than INT_MAX would overflow a signed int, so the level has to stay where it is. The
// rest of the level change still happens, including its log line, which repeats the same number.
TEST(RunLifecycle, LevelCounterStopsAtTheLargestLevel) {
    RunHarness h({{GameManager::InitKey, 1}, {GameManager::LevelKey, INT_MAX}});
    ASSERT_EQ(h.gm().GetCurrentLevel(), INT_MAX);
    ASSERT_TRUE(h.FinishLevel());
    ASSERT_TRUE(h.ClickWhenReady("Next"));
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_EQ(h.gm().GetCurrentLevel(), INT_MAX);
    EXPECT_EQ(h.store.GetInt(GameManager::LevelKey), INT_MAX);
    EXPECT_EQ(h.CountLogged("Level increase 2147483647"), 1);
}

// Pauses twice in the same run, resuming once by the button and once by the back key. The second
// round also shows that the first resume left the game able to pause again.
TEST(RunLifecycle, PauseFreezesTheRunAndResumeOrTheBackKeyGoesOn) {
    RunHarness h;
    h.StartRun();
    h.Run(0.5);
    auto* hud = h.Panel<GamePanelController>(EnumUI::GamePanel);
    for (const char* resume : {"Resume", "back"}) {
        h.Back();
        EXPECT_EQ(Time::timeScale(), 0.0f) << resume;
        EXPECT_TRUE(h.TopIs(EnumUI::PausePanel)) << resume;
        const float y = h.vehicle().transform().position().y;
        const std::string clock = hud->timeText->text;
        // Three seconds pass for the harness while the time scale is 0, so a vehicle or clock that
        // ignored the scale would have moved by now.
        h.Run(3);  // panel animations run while paused; the run does not
        EXPECT_EQ(h.vehicle().transform().position().y, y) << resume;
        EXPECT_EQ(hud->timeText->text, clock) << resume;

        if (std::string(resume) == "back") {
            h.Back();
        } else {
            ASSERT_TRUE(h.Click("Resume"));
        }
        EXPECT_EQ(Time::timeScale(), 1.0f) << resume;
        EXPECT_TRUE(h.TopIs(EnumUI::GamePanel)) << resume;
        h.Run(0.1);
        // A strictly greater height shows that the vehicle is moving again and not merely that the
        // panel has closed.
        EXPECT_GT(h.vehicle().transform().position().y, y) << resume;
    }
}

// Closing Settings must uncover the pause panel without restoring the time scale, or the run would
// go on behind it.
TEST(RunLifecycle, SettingsOverThePauseReturnsToThePauseStillPaused) {
    RunHarness h;
    h.StartRun();
    h.Back();
    ASSERT_TRUE(h.ClickWhenReady("Settings"));
    h.Run(0.3);
    ASSERT_TRUE(h.TopIs(EnumUI::Settings));
    ASSERT_TRUE(h.ClickWhenReady("Close"));
    h.Run(0.3);
    EXPECT_TRUE(h.TopIs(EnumUI::PausePanel));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(RunLifecycle, HomeFromThePauseResetsToTheMenuOnTheSameLevel) {
    RunHarness h;
    h.StartRun();
    h.Run(1);
    h.Back();
    h.Run(0.3);
    ASSERT_TRUE(h.ClickWhenReady("Home"));
    // Time must run again at the tap itself, before the reset has finished.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(h.vehicle().IsGamePlaying());  // no longer driven during the fade
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_EQ(h.panels(),
              (RunHarness::Panels{
                  {EnumUI::GamePanel, H}, {EnumUI::PausePanel, H}, {EnumUI::MainMenu, R}}));
    EXPECT_EQ(h.gm().GetCurrentLevel(), 1);
    EXPECT_EQ(h.vehicle().transform().position(), Vec3{});
}

// The whole panel list is compared, so a hidden panel added by the key would also fail. The half
// second leaves room for a delayed reaction.
TEST(RunLifecycle, TheBackKeyOnTheMainMenuDoesNothing) {
    RunHarness h;
    const auto before = h.panels();
    h.Back();
    h.Run(0.5);
    EXPECT_EQ(h.panels(), before);
    EXPECT_TRUE(h.TopIs(EnumUI::MainMenu));
}

// Collects each new digit once, whatever number of frames it stays on screen, so a skipped,
// repeated or misordered digit changes the string.
TEST(RunLifecycle, NumberCountdownReadsThreeTwoOneZeroAndResolvesAfterItsDuration) {
    RunHarness h;
    GameManager& gm = h.gm();
    bool done = false;
    gm.ShowNumericalCountdown(3).Then([&] { done = true; });
    EXPECT_TRUE(gm.numericalCountdownPanel->activeSelf());
    std::string seen;
    // The limit is 3 seconds at 60 frames plus two spare frames, 182 in all. It also keeps the
    // loop from running forever if the countdown never resolves.
    for (int frame = 0; frame < 3 * 60 + 2 && !done; ++frame) {
        h.Frame();
        const std::string& digit = gm.numericalCountdownText->text;
        // The empty check must come first, because back() on an empty string is undefined.
        if (seen.empty() || seen.back() != digit.back()) {
            seen += digit;
        }
    }
    EXPECT_EQ(seen, "3210");
    EXPECT_TRUE(done);
    EXPECT_FALSE(gm.numericalCountdownPanel->activeSelf());
}

TEST(RunLifecycle, CountdownBarEmptiesAndAResetCancelsIt) {
    RunHarness h;
    GameManager& gm = h.gm();
    gm.ShowCountdownBar(10);
    EXPECT_TRUE(gm.countdownAnimationObject->activeSelf());
    h.Run(5);
    // Five of ten seconds have passed, so half the bar is left; the tolerance covers frame
    // rounding.
    EXPECT_NEAR(gm.countDownImage->fillAmount, 0.5f, 0.02f);
    EXPECT_TRUE(GameManagerTestAccess::IsCountdownRunning(gm));

    h.StartRun();
    gm.RestartGame();
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_FALSE(GameManagerTestAccess::IsCountdownRunning(gm));
    EXPECT_FALSE(gm.countdownAnimationObject->activeSelf());
    // Sampled after the reset and compared again two seconds later. A tween still running at the
    // bar's ten-second pace would have taken off another 0.2.
    const float fill = gm.countDownImage->fillAmount;
    h.Run(2);
    EXPECT_EQ(gm.countDownImage->fillAmount, fill);  // its tween is gone
}

// 28 resets at one in seven give about four adverts. The limits of 1 and 14 are wide, so the test
// checks the rough rate and not an exact count.
TEST(RunLifecycle, AboutOneResetInSevenEndsWithAnInterstitial) {
    RunHarness h;
    constexpr int kResets = 28;
    for (int i = 0; i < kResets; ++i) {
        h.StartRun();
        h.gm().RestartGame();
        ASSERT_TRUE(h.BackOnMenu());
        h.Run(GameManager::InterstitialDelay);
        // The result is ignored, because many rounds have no advert to close. The second attempt
        // three seconds later catches one that could not be closed yet, so it does not block the
        // next run.
        h.host.ads().CloseEarly();  // a player closes it as soon as they may
        h.Run(3);
        h.host.ads().CloseEarly();
        h.Frame();
    }
    const int shown = h.CountLogged("Show interstitial");
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, kResets / 2);
}

TEST(RunLifecycle, ScoreBeforeAnyHudCountsWithoutShowingIt) {
    RunHarness h;
    // Establishes the condition under test: no run has started, so there is no HUD controller and
    // scoring has to work without one.
    ASSERT_FALSE(h.gm().gamePanelController);
    h.gm().Score();
    EXPECT_EQ(h.gm().GetScore(), 1);
}

}  // namespace
}  // namespace bv
