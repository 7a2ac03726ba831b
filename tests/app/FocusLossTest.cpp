#include <gtest/gtest.h>

#include "app/FocusPause.h"
#include "app/GameHost.h"
#include "platform/loop/Engine.h"
#include "ui/UIManager.h"

namespace bv {
namespace {

EnumUI TopPanel() {
    const auto panels = UIManager::Panels();
    return panels.empty() ? EnumUI::MainMenu : panels.back().id;
}

// The real game, headless: what the window does when it loses focus. A run
// pauses exactly as with the back key; on the menu nothing happens, and a
// paused run stays paused (the pause panel's back key would resume it).
TEST(FocusLoss, PausesARunAsTheBackKeyDoesAndTouchesNothingElse) {
    GameHost host({});
    host.Boot();
    host.RunFor(3);
    ASSERT_EQ(TopPanel(), EnumUI::MainMenu);
    Input& input = host.engine().input();

    PauseRunOnFocusLoss(input);
    host.RunFor(0.5);
    EXPECT_EQ(TopPanel(), EnumUI::MainMenu);

    ASSERT_TRUE(host.ui().ClickByName("Play"));
    host.RunFor(2);
    ASSERT_EQ(TopPanel(), EnumUI::GamePanel);
    PauseRunOnFocusLoss(input);
    host.RunFor(0.5);
    EXPECT_EQ(TopPanel(), EnumUI::PausePanel);
    EXPECT_EQ(host.engine().clock().timeScale, 0.0f);

    PauseRunOnFocusLoss(input);
    host.RunFor(0.5);
    EXPECT_EQ(TopPanel(), EnumUI::PausePanel);
    EXPECT_EQ(host.engine().clock().timeScale, 0.0f);

    // Back on the pause panel resumes: the run was paused, not ended.
    input.PressKey(Key::Back);
    host.RunFor(0.1);
    EXPECT_EQ(host.engine().clock().timeScale, 1.0f);
}

}  // namespace
}  // namespace bv
