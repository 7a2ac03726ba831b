// The developer console's "Reload scene" in the whole game: the game scene is
// built again at the end of the frame, and the game is as playable as at
// start-up: a run to a crash, and a run to the finish line.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/SpriteRenderer.h"
#include "services/DebugController.h"
#include "support/RunHarness.h"

namespace bv {
namespace {

using test::RunHarness;

// Presses the console's reload the way the window does: between two frames.
void PressReload() {
    DebugController* console = DebugController::Instance.Get();
    ASSERT_NE(console, nullptr);
    console->RestartScene();
}

TEST(ConsoleReload, TheConsoleThatAskedStaysAliveUntilTheEndOfTheNextFrame) {
    RunHarness h;
    DebugController* console = DebugController::Instance.Get();
    GameManager* gm = GameManager::Instance.Get();
    const Ref<DebugController> asked = console->RefTo(console);
    const std::uint64_t askedId = console->instanceId();
    console->RestartScene();
    // The panel that pressed the button still reads its console after the call.
    ASSERT_TRUE(asked);
    EXPECT_EQ(DebugController::Instance.Get(), console);
    EXPECT_EQ(GameManager::Instance.Get(), gm);
    EXPECT_FALSE(console->logText().empty());
    h.Frame();
    EXPECT_FALSE(asked);
    ASSERT_NE(DebugController::Instance.Get(), nullptr);
    EXPECT_NE(DebugController::Instance->instanceId(), askedId);
}

TEST(ConsoleReload, AfterAReloadTheGamePlaysToACrashAndToTheFinishLine) {
    struct Case {
        const char* where;
        bool paused;      // from a paused run (time scale 0)
        bool slowMotion;  // with the console's slow motion on
    };
    for (const Case c : {Case{"on the menu", false, false}, Case{"in a paused run", true, false},
                         Case{"in slow motion", false, true}}) {
        SCOPED_TRACE(c.where);
        RunHarness h({}, 3);
        if (c.paused) {
            h.StartRun();
            h.Run(0.5);
            h.Back();
            ASSERT_TRUE(h.TopIs(EnumUI::PausePanel));
        }
        if (c.slowMotion) {
            DebugController::Instance->ToggleSlowMotion();
        }
        PressReload();
        h.Run(1);
        ASSERT_TRUE(h.BackOnMenu());
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(DebugController::Instance->IsSlowMotion());
        EXPECT_EQ(h.CountLogged("Pooled object was destroyed"), 0);
        // The rebuilt scene wears the level's theme.
        GameManager& gm = h.gm();
        EXPECT_EQ(gm.background->color, gm.activeTheme.backgroundColor);
        EXPECT_EQ(gm.background1->color, gm.activeTheme.backgroundColor);
        EXPECT_EQ(gm.playerSpriteRenderer->color, gm.activeTheme.playerColor);

        h.host.ads().SetFill(false);  // no continue offer: straight to game over
        h.StartRun();
        ASSERT_TRUE(h.vehicle().IsGamePlaying());
        h.CrashToPanel();
        ASSERT_TRUE(h.TopIs(EnumUI::GameOverPanel));
        ASSERT_TRUE(h.ClickWhenReady("Restart"));
        ASSERT_TRUE(h.BackOnMenu());

        ASSERT_TRUE(h.FinishLevel());
        ASSERT_TRUE(h.ClickWhenReady("Next"));
        ASSERT_TRUE(h.BackOnMenu());
        EXPECT_EQ(h.gm().GetCurrentLevel(), 2);
        EXPECT_EQ(h.store.GetInt(GameManager::LevelKey), 2);
    }
}

TEST(ConsoleReload, ProgressSurvivesTheReload) {
    RunHarness h(
        {{GameManager::CoinsKey, 250}, {GameManager::InitKey, 1}, {GameManager::LevelKey, 4}});
    DebugController::Instance->AddCoin();
    PressReload();
    h.Frame();
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_EQ(h.gm().GetCoins(), 1250);
    EXPECT_EQ(h.gm().GetCurrentLevel(), 4);
    EXPECT_EQ(h.gm().GetLevelLayout().level, 4);
}

}  // namespace
}  // namespace bv
