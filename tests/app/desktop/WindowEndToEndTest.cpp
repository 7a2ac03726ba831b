// The real window under a virtual X server, driven with the mouse and the
// keyboard through xdotool (scripts/window-e2e.sh), as a player would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/FormEncoding.h"
#include "support/PngHeader.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace bv {
namespace {

struct E2eRun {
    int status = -1;
    std::string out;  // the script's stdout (pixel lines)
    std::string log;  // the game's stdout
};

class WindowEndToEnd : public ::testing::Test {
  protected:
    // `gameArgs` go to the game's command line.
    E2eRun Play(const std::string& steps, const std::string& gameArgs = "") {
        const std::string command = "E2E_GAME_ARGS='" + gameArgs + "' bash " + BREVANTO_WINDOW_E2E +
                                    " " + BREVANTO_BINARY + " " + dir.string() + " " + steps +
                                    " 2>" + (dir.string() + ".err");
        E2eRun r;
        FILE* p = popen(command.c_str(), "r");
        if (!p) {
            return r;
        }
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) {
            r.out += buf;
        }
        const int raw = pclose(p);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.log = bv::test::ReadAll(dir / "log.txt");
        return r;
    }

    bv::test::TempDir temp;
    // The script makes the run's folder; its stderr goes beside it.
    std::filesystem::path dir = std::filesystem::path(temp.path()) / "run";
};

// The colour at a window point of a screenshot, from the script's pixel lines.
bool PixelOf(const E2eRun& r, const std::string& shot, int x, int y, int& red, int& green,
             int& blue) {
    const std::string key =
        "pixel " + shot + " " + std::to_string(x) + " " + std::to_string(y) + " ";
    const auto at = r.out.find(key);
    return at != std::string::npos &&
           std::sscanf(r.out.c_str() + at + key.size(), "%d %d %d", &red, &green, &blue) == 3;
}

bool IsButtonBlue(const E2eRun& r, const std::string& shot, int x, int y) {
    int red = 0, green = 0, blue = 0;
    return PixelOf(r, shot, x, y, red, green, blue) && blue > 200 && blue > red + 60;
}

// The advert's card, drawn opaque in (9, 10, 15), a shade no screen of the
// game uses.
bool IsAdvertCard(const E2eRun& r, const std::string& shot, int x, int y) {
    int red = 0, green = 0, blue = 0;
    return PixelOf(r, shot, x, y, red, green, blue) && std::abs(red - 9) <= 4 &&
           std::abs(green - 10) <= 4 && std::abs(blue - 15) <= 4;
}

// A player's session: the menu (and the developer console over it with F1),
// Play with the mouse, Escape pauses the run and resumes it, and switching to
// another window pauses it again.
TEST_F(WindowEndToEnd, ConsolePlayPauseResumeAndPauseOnFocusLoss) {
    // In the 540 x 960 window: Play's centre is (270, 495), and (140, 470) is
    // on the button beside its caption; (140, 420) is on the pause panel's
    // Resume button. Positions of clicks are reference pixels.
    const E2eRun r = Play(
        "wait-log 'UI manager initialized' sleep 0.3 shot menu pixel menu 140 470 "
        "pixel menu 100 19 "
        "key F1 sleep 0.4 shot console pixel console 100 19 key F1 sleep 0.3 "
        // The vehicle, left alone, meets its first obstacle within a second
        // or two of running, and a loaded machine takes a while for each
        // screenshot: the run is paused at once (by the focus loss) and only
        // ever runs for a moment, and the one picture taken of it running
        // comes last, where a crash during it cannot change what it shows.
        "click 540 990 wait-log 'Start Game' "
        "focus-away sleep 0.6 shot away pixel away 140 420 focus-back sleep 0.6 "
        "key Escape sleep 0.3 key Escape sleep 0.5 shot paused pixel paused 140 420 "
        "key Escape sleep 0.3 shot resumed pixel resumed 140 420");
    if (r.status == 4) {
        GTEST_SKIP() << "skipped: Xvfb, xdotool or ImageMagick missing";
    }
    ASSERT_EQ(r.status, 0) << r.out << r.log;
    EXPECT_NE(r.log.find(" log UI manager initialized\n"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find(" log Start Game\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find(" error "), std::string::npos) << r.log;

    int w = 0, h = 0;
    ASSERT_TRUE(test::PngSize(dir / "menu.png", w, h));
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_TRUE(IsButtonBlue(r, "menu", 140, 470)) << r.out;  // Play
    // The console's title bar covers the menu's top-left corner while F1 shows it.
    int menuRgb[3] = {}, consoleRgb[3] = {};
    ASSERT_TRUE(PixelOf(r, "menu", 100, 19, menuRgb[0], menuRgb[1], menuRgb[2])) << r.out;
    ASSERT_TRUE(PixelOf(r, "console", 100, 19, consoleRgb[0], consoleRgb[1], consoleRgb[2]))
        << r.out;
    EXPECT_NE(std::vector<int>(menuRgb, menuRgb + 3), std::vector<int>(consoleRgb, consoleRgb + 3))
        << r.out;
    EXPECT_TRUE(IsButtonBlue(r, "paused", 140, 420)) << r.out;    // Resume
    EXPECT_FALSE(IsButtonBlue(r, "resumed", 140, 420)) << r.out;  // the run again
    EXPECT_TRUE(IsButtonBlue(r, "away", 140, 420)) << r.out;      // paused by focus loss
}

// The feedback form with the keyboard: a click focuses the name field, Tab
// and Enter move on, Backspace takes back the last character, and the server
// on this machine receives exactly what was typed. xdotool types only the
// keyboard map's characters reliably (it remaps a key for any other, racing
// the reader), so the text here is ASCII with the form's own separators;
// UTF-8 from the window's text events is checked with SDL's own events.
TEST_F(WindowEndToEnd, TheFeedbackFormIsTypedIntoAndSent) {
    test::TestHttpServer server;
    // Reference points: Feedback on the menu (665, 1480), the name field
    // (540, 555), Send (307, 1600).
    const E2eRun r = Play(
        "wait-log 'UI manager initialized' sleep 0.3 click 665 1480 sleep 0.6 "
        "click 540 555 sleep 0.3 type 'Zoe & Bob=1%x' key BackSpace key Tab sleep 0.2 "
        "type '1+1=2 50%' key Return sleep 0.2 type 'More levels, please!x' key BackSpace "
        "sleep 0.3 shot form click 307 1600 wait-log 'Feedback response code' sleep 0.3",
        "--feedback-url " + server.Url());
    if (r.status == 4) {
        GTEST_SKIP() << "skipped: Xvfb, xdotool or ImageMagick missing";
    }
    ASSERT_EQ(r.status, 0) << r.out << r.log;
    EXPECT_NE(r.log.find(" log Feedback response code 200\n"), std::string::npos) << r.log;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u) << r.log;
    const std::vector<FormField> expected = {
        {"name", "Zoe & Bob=1%"}, {"score", "1+1=2 50%"}, {"idea", "More levels, please!"}};
    EXPECT_EQ(FormDecode(requests[0].body), expected) << requests[0].body;
}

// The adverts, as a player meets them in the window. With this seed the first
// reset draws an interstitial: it covers the menu, shows its close button
// after its moment, and a click on it gives the menu back. The next crash's
// continue plays the rewarded advert: its countdown runs, then a click on its
// close button continues the run. Before, neither advert was drawn: the
// interstitial stayed "on screen" unseen and the continue failed.
TEST_F(WindowEndToEnd, InterstitialClosedThenRewardedAdvertWatchedToTheEndContinuesTheRun) {
    // Reference points: Play (540, 990), the continue panel's Continue (540,
    // 980) and NoThanks (540, 1250), the game-over panel's Restart (540,
    // 1080), the advert's close button (902, 108). Window points for pixels:
    // (140, 470) on Play beside its caption and clear of the advert's texts,
    // (400, 54) on the close button beside its caption.
    const E2eRun r = Play(
        "wait-log 'UI manager initialized' sleep 0.3 click 540 990 wait-log 'Start Game' "
        "wait-log 'Rewarded ad loaded' sleep 3.2 click 540 1250 sleep 1 click 540 1080 "
        "wait-log 'Show interstitial' sleep 0.3 shot interstitial pixel interstitial 140 470 "
        "pixel interstitial 400 54 sleep 2.2 shot closable pixel closable 400 54 "
        "click 902 108 sleep 0.6 shot menu pixel menu 140 470 "
        "click 540 990 wait-logs 2 'Start Game' wait-logs 2 'Rewarded ad loaded' sleep 0.5 "
        "click 540 980 wait-log 'Showing rewarded ad' sleep 0.5 shot rewarded "
        "pixel rewarded 140 470 pixel rewarded 400 54 sleep 6 shot earned "
        "click 902 108 wait-log Watched sleep 0.5 shot continued pixel continued 140 470",
        "--seed 4");
    if (r.status == 4) {
        GTEST_SKIP() << "skipped: Xvfb, xdotool or ImageMagick missing";
    }
    if (r.log.find("Net not available!") != std::string::npos) {
        GTEST_SKIP() << "skipped: this machine has no network, so no continue is offered";
    }
    ASSERT_EQ(r.status, 0) << r.out << r.log;
    EXPECT_NE(r.log.find(" log Show interstitial\n"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find(" log Watched\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find(" log Canceled\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("Another advert is on screen"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find(" error "), std::string::npos) << r.log;

    EXPECT_TRUE(IsAdvertCard(r, "interstitial", 140, 470)) << r.out;  // over Play
    EXPECT_TRUE(IsAdvertCard(r, "interstitial", 400, 54)) << r.out;   // no close yet
    EXPECT_FALSE(IsAdvertCard(r, "closable", 400, 54)) << r.out;
    EXPECT_TRUE(IsButtonBlue(r, "menu", 140, 470)) << r.out;
    EXPECT_TRUE(IsAdvertCard(r, "rewarded", 140, 470)) << r.out;  // over the offer
    EXPECT_FALSE(IsAdvertCard(r, "rewarded", 400, 54)) << r.out;  // closable at once
    EXPECT_FALSE(IsAdvertCard(r, "continued", 140, 470)) << r.out;
}

// Vehicles and then Play as fast as a mouse clicks: the shop, sliding in,
// already takes the screen's taps, so the menu below it starts no run.
TEST_F(WindowEndToEnd, AMenuButtonThenPlayAtOnceOpensTheShopAndStartsNoRun) {
    // Vehicles' centre is (415, 1480), Play's (540, 990), in reference pixels;
    // (140, 470) of the window is on Play beside its caption.
    const E2eRun r = Play(
        "wait-log 'UI manager initialized' sleep 0.3 click 415 1480 click 540 990 "
        "sleep 1 shot shop pixel shop 140 470");
    if (r.status == 4) {
        GTEST_SKIP() << "skipped: Xvfb, xdotool or ImageMagick missing";
    }
    ASSERT_EQ(r.status, 0) << r.out << r.log;
    EXPECT_EQ(r.log.find("Start Game"), std::string::npos) << r.log;
    EXPECT_FALSE(IsButtonBlue(r, "shop", 140, 470)) << r.out;  // the shop covers the menu
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

int CountLines(const std::string& log, const std::string& text) {
    int n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++n;
    }
    return n;
}

// The console's "Reload scene" in the window: the game scene is built again
// (its start-up logged a second time), the window goes on drawing, and Play
// starts a run in the new scene.
TEST_F(WindowEndToEnd, ConsoleReloadThenPlay) {
    // The console's Reload button sits at (322, 63) of the window.
    const E2eRun r = Play(
        "wait-log 'UI manager initialized' sleep 0.3 key F1 sleep 0.5 click 644 126 sleep 1.5 "
        "shot reloaded pixel reloaded 140 470 click 540 990 wait-log 'Start Game' sleep 0.3");
    if (r.status == 4) {
        GTEST_SKIP() << "skipped: Xvfb, xdotool or ImageMagick missing";
    }
    ASSERT_EQ(r.status, 0) << r.out << r.log;
    EXPECT_EQ(CountLines(r.log, " log Game manager initialized\n"), 2) << r.log;
    EXPECT_EQ(CountLines(r.log, " log Start Game\n"), 1) << r.log;
    EXPECT_EQ(r.log.find(" error "), std::string::npos) << r.log;
    EXPECT_TRUE(IsButtonBlue(r, "reloaded", 140, 470)) << r.out;  // Play, on the new menu
}

}  // namespace
}  // namespace bv
