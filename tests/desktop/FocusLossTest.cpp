#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "app/WindowGame.h"
#include "ui/UIManager.h"

namespace bv {
namespace {

// The real game, headless: what the window does when it loses focus. The back
// key is pressed only while a run's HUD is the top panel; on the menu it does
// nothing useful and on the pause panel it would resume the run.
TEST(FocusLoss, PressesTheBackKeyOnlyWhileTheHudIsOnTop) {
    GameHost host({});
    host.Boot();
    host.RunFor(3);
    Input& input = host.engine().input();
    auto backPressed = [&] {
        PauseRunOnFocusLoss(input);
        input.BeginFrame();  // what the next frame sees
        return input.KeyDown(Key::Back);
    };
    ASSERT_EQ(UIManager::Panels().back().id, EnumUI::MainMenu);
    EXPECT_FALSE(backPressed());

    UIManager::RenderPanel(EnumUI::GamePanel);
    host.RunFor(0.5);
    ASSERT_EQ(UIManager::Panels().back().id, EnumUI::GamePanel);
    EXPECT_TRUE(backPressed());

    UIManager::RenderPanel(EnumUI::PausePanel);
    host.RunFor(0.5);
    ASSERT_EQ(UIManager::Panels().back().id, EnumUI::PausePanel);
    EXPECT_FALSE(backPressed());
}

}  // namespace
}  // namespace bv
