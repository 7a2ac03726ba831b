// Two taps in quick succession, as a player's thumb makes them: the first
// opens a panel, the second lands where a control of the panel below was,
// a frame later, while the new panel is still entering. The scripted
// player drives the real game; the second tap is a real one at that spot.
#include <gtest/gtest.h>

#include <string>

#include "app/GameHost.h"
#include "app/headless/HeadlessGame.h"
#include "platform/loop/Time.h"
#include "platform/net/Reachability.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace bv {
namespace {

std::string Panels(const std::string& dump) {
    const std::size_t from = dump.find("\"panels\":");
    const std::size_t to = dump.find(']', from);
    return from == std::string::npos ? dump : dump.substr(from, to + 1 - from);
}

std::string Entry(const char* id, const char* state = "Rendering") {
    return std::string("{\"id\":\"") + id + "\",\"state\":\"" + state + "\"}";
}

class QuickTaps : public ::testing::Test {
  protected:
    void SetUp() override {
        Reachability::SetOverride(NetworkReachability::ViaLocalAreaNetwork);
        host.Boot();
        game.SetAdFill(false);  // no interstitial after a reset
        game.RunFor(1);
    }
    void TearDown() override { Reachability::ClearOverride(); }

    void Click(const std::string& name) {
        std::string why;
        ASSERT_TRUE(game.Click(name, why)) << why;
    }
    void Pause() {
        Click("Play");
        game.RunFor(1.2);
        game.Key("back");
        game.RunFor(0.3);
        ASSERT_EQ(Time::timeScale(), 0);
    }
    Vec2 CentreOf(const std::string& name) {
        Selectable* control = host.ui().FindControl(name);
        EXPECT_NE(control, nullptr) << name;
        return control ? control->rectTransform()->ScreenCenter() : Vec2{};
    }
    // A tap at a point on the screen, dispatched in the next frame.
    void TapAt(Vec2 point) {
        host.engine().input().Tap(point);
        host.Frame(FrameNanos(60));
    }
    // Opens `first`, then taps where `second` is, one frame later; the
    // scripted player refuses to click `second` in between, as no tap can
    // reach it.
    void QuickPair(const std::string& first, const std::string& second) {
        const Vec2 where = CentreOf(second);
        Click(first);
        std::string why;
        EXPECT_FALSE(game.Click(second, why)) << second << " still takes clicks";
        TapAt(where);
    }

    GameHost host{GameHost::Config{}};
    HeadlessGame game{host};
};

TEST_F(QuickTaps, AMenuButtonThenPlayStartsNoRunUnderTheNewScreen) {
    for (const char* button : {"Inventory", "Settings", "Feedback"}) {
        SCOPED_TRACE(button);
        QuickPair(button, "Play");
        game.RunFor(1);
        const std::string panels = Panels(game.DumpJson());
        EXPECT_EQ(panels.find("GamePanel"), std::string::npos) << panels;
        EXPECT_NE(panels.find(Entry("MainMenu") + "," + Entry(button) + "]"), std::string::npos)
            << panels;
        Click("Close");
        game.RunFor(0.5);
    }
}

TEST_F(QuickTaps, PauseThenSettingsKeepsTheRunPausedWhateverIsTappedNext) {
    for (const std::string next : {"Home", "Resume"}) {
        SCOPED_TRACE(next);
        Pause();
        QuickPair("Settings", next);
        game.RunFor(0.5);
        const std::string dump = game.DumpJson();
        EXPECT_NE(dump.find("\"timeScale\":0,"), std::string::npos);
        const std::string panels = Panels(dump);
        EXPECT_NE(panels.find(Entry("GamePanel") + "," + Entry("PausePanel") + "," +
                              Entry("Settings") + "]"),
                  std::string::npos)
            << panels;
        EXPECT_EQ(panels.find(Entry("MainMenu")), std::string::npos) << panels;

        Click("Close");
        game.RunFor(0.3);
        Click(next);
        game.RunFor(0.3);
        EXPECT_EQ(Time::timeScale(), 1);
        const std::string after = Panels(game.DumpJson());
        EXPECT_EQ(after.find(Entry("PausePanel")), std::string::npos) << after;
        EXPECT_EQ(after.find(Entry("Settings")), std::string::npos) << after;
        game.RunFor(2);  // home: the menu is back
    }
}

}  // namespace
}  // namespace bv
