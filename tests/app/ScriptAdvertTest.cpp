// The scripted player's advert commands work the advert on screen as a
// player does, through its close button, in the game's own time.
#include <gtest/gtest.h>

#include <string>

#include "app/headless/HeadlessGame.h"
#include "support/RunHarness.h"

namespace bv {
namespace {

using test::RunHarness;

TEST(ScriptAdverts, CloseWaitsForTheInterstitialsButtonAndWatchSitsThroughTheCountdown) {
    RunHarness h({}, 4);  // this seed's first reset draws an interstitial
    HeadlessGame game(h.host);
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(h.ClickWhenReady("NoThanks", 3));
    ASSERT_TRUE(h.ClickWhenReady("Restart"));
    ASSERT_TRUE(h.RunUntil([&] { return h.host.ads().IsShowing(); }, 5));
    h.Frame();

    std::string why;
    EXPECT_FALSE(game.Click("Play", why));
    EXPECT_EQ(why, "click Play: an advert covers the screen");
    const double closeFrom = game.UnscaledTime();
    ASSERT_TRUE(game.AdClose());
    EXPECT_GT(game.UnscaledTime() - closeFrom, 1.8);  // its button shows after 2 s
    EXPECT_FALSE(h.host.ads().IsShowing());
    EXPECT_FALSE(game.AdClose());

    ASSERT_TRUE(h.BackOnMenu());
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(game.Click("Continue", why)) << why;
    const double watchFrom = game.UnscaledTime();
    ASSERT_TRUE(game.AdWatch());
    EXPECT_GT(game.UnscaledTime() - watchFrom, 4.9);  // the whole countdown
    h.Run(0.2);
    EXPECT_EQ(h.CountLogged("Watched"), 1);
    EXPECT_TRUE(h.TopIs(EnumUI::GamePanel));
}

}  // namespace
}  // namespace bv
