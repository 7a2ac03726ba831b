// The adverts as a player meets them in the real game: a shown advert covers
// everything until its close button is tapped, and one closed leaves the way
// clear for the next.
#include <gtest/gtest.h>

#include "support/RunHarness.h"

namespace bv {
namespace {

using test::RunHarness;

// With this seed the first reset draws its one-in-seven interstitial. Before,
// nothing closed it: the menu under it took taps, and the continue of the
// next run failed with "Another advert is on screen" and went to game over.
TEST(AdvertOnScreen, ClosedInterstitialLeavesTheNextContinueItsAdvert) {
    RunHarness h({}, 4);
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(h.TopIs(EnumUI::ContinuePanel));
    ASSERT_TRUE(h.ClickWhenReady("NoThanks", 3));
    ASSERT_TRUE(h.ClickWhenReady("Restart"));
    ASSERT_TRUE(h.RunUntil([&] { return h.CountLogged("Show interstitial") == 1; }, 5));
    h.Frame();
    EXPECT_TRUE(h.TopIs(EnumUI::MainMenu));
    EXPECT_EQ(h.host.ui().FindControl("Play"), nullptr);     // covered
    EXPECT_EQ(h.host.ui().FindControl("AdClose"), nullptr);  // not yet
    h.Run(1);
    EXPECT_EQ(h.host.ui().FindControl("Play"), nullptr);
    ASSERT_TRUE(h.ClickWhenReady("AdClose", 1.5));
    EXPECT_FALSE(h.host.ads().IsShowing());

    ASSERT_TRUE(h.BackOnMenu());
    h.StartRun();
    h.CrashToPanel();
    ASSERT_TRUE(h.TopIs(EnumUI::ContinuePanel));
    ASSERT_TRUE(h.ClickWhenReady("Continue"));
    h.Run(1);
    // The advert takes the back key too: the offer under it stays.
    h.Back();
    EXPECT_TRUE(h.TopIs(EnumUI::ContinuePanel));
    EXPECT_EQ(h.host.ui().FindControl("Continue"), nullptr);
    h.Run(4);  // the countdown ends; the outcome waits for the close
    EXPECT_EQ(h.CountLogged("Watched"), 0);
    EXPECT_TRUE(h.host.ads().IsShowing());
    ASSERT_TRUE(h.Click("AdClose"));
    h.Run(0.5);
    EXPECT_EQ(h.CountLogged("Watched"), 1);
    EXPECT_EQ(h.CountLogged("Rewarded ad failed to show: Another advert is on screen"), 0);
    EXPECT_TRUE(h.TopIs(EnumUI::GamePanel));
    EXPECT_TRUE(h.vehicle().IsGamePlaying());
}

}  // namespace
}  // namespace bv
