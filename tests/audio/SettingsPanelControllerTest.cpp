/*
 * Drives the settings panel as a player would: the tests open it over the main menu, tap its
 * controls by name, then compare the toggles, the audio manager, the stored integers and the sound
 * heard. Each test builds its own UserInterfaceScene first, then calls InitUiManager, then Open,
 * since the managers are reached through static members. Opening and closing take time, so a Run
 * comes before the settled state is read.
 */
#include "audio/SettingsPanelController.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "ui/PanelProbe.h"
#include "ui/UserInterfaceScene.h"

namespace bv {
namespace {

using test::UserInterfaceScene;
using Entry = UIManager::PanelEntry;
constexpr EnumUIState R = EnumUIState::Rendering;
constexpr EnumUIState H = EnumUIState::Hidden;

class SettingsPanel : public ::testing::Test {
  protected:
    // Opens the settings above the main menu, as its button does.
    SettingsPanelController* Open(UserInterfaceScene& game) {
        UIManager::RenderPanel(EnumUI::Settings);
        game.Run(0.3);
        return game.Controller<SettingsPanelController>(EnumUI::Settings);
    }
    // Two of these copies can be compared whole, so an added or removed key shows up as well as a
    // changed value.
    static std::map<std::string, StoredValue> Stored(UserInterfaceScene& game) {
        return game.store.Snapshot();
    }
};

TEST_F(SettingsPanel, ShowsTheStoredSwitchesWithoutChangingThem) {
    // One switch is off and the other on: with equal values, toggles that read each other's key
    // would go unnoticed.
    UserInterfaceScene game({{"_sfx", 0}, {"_music", 1}, {"_init_audio", 1}});
    UIManager::InitUiManager();
    // Taken after InitUiManager and before Open, so a difference found later comes from showing
    // the panel.
    const auto before = Stored(game);
    SettingsPanelController* settings = Open(game);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->sfxToggle->isOn());
    EXPECT_TRUE(settings->musicToggle->isOn());
    EXPECT_EQ(Stored(game), before);
    EXPECT_FALSE(AudioManager::Instance->IsSfxOn());
    EXPECT_TRUE(AudioManager::Instance->IsMusicOn());
}

TEST_F(SettingsPanel, TheEffectsToggleSwitchesAndStoresAndClicksOnlyWhenTurnedOn) {
    UserInterfaceScene game;
    UIManager::InitUiManager();
    SettingsPanelController* settings = Open(game);
    // With nothing stored beforehand the effects start on, so the first tap below switches them
    // off and the second on again.
    ASSERT_TRUE(settings->sfxToggle->isOn());

    ASSERT_TRUE(game.ui.ClickByName("SfxToggle"));
    EXPECT_FALSE(AudioManager::Instance->IsSfxOn());
    EXPECT_FALSE(settings->sfxToggle->isOn());
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(game.store.GetInt("_sfx", -1), 0);
    EXPECT_LT(game.Heard(UserInterfaceScene::kToggleHz), 0.05f);

    ASSERT_TRUE(game.ui.ClickByName("SfxToggle"));
    EXPECT_TRUE(AudioManager::Instance->IsSfxOn());
    EXPECT_TRUE(settings->sfxToggle->isOn());
    EXPECT_EQ(game.store.GetInt("_sfx", -1), 1);
    EXPECT_GT(game.Heard(UserInterfaceScene::kToggleHz), 0.5f);
}

TEST_F(SettingsPanel, TheMusicToggleStopsAndStartsTheMusicWithAClick) {
    UserInterfaceScene game;
    UIManager::InitUiManager();
    SettingsPanelController* settings = Open(game);
    // The music must be heard first, or the silence checked after the tap would prove nothing.
    EXPECT_GT(game.Heard(UserInterfaceScene::kMusicHz), 0.5f);

    ASSERT_TRUE(game.ui.ClickByName("MusicToggle"));
    EXPECT_FALSE(settings->musicToggle->isOn());
    EXPECT_EQ(game.store.GetInt("_music", -1), 0);
    // The effects are still on, so switching the music off clicks too, unlike switching the
    // effects off.
    EXPECT_GT(game.Heard(UserInterfaceScene::kToggleHz, 0.15), 0.5f);
    EXPECT_LT(game.Heard(UserInterfaceScene::kMusicHz), 0.05f);

    ASSERT_TRUE(game.ui.ClickByName("MusicToggle"));
    EXPECT_TRUE(settings->musicToggle->isOn());
    EXPECT_EQ(game.store.GetInt("_music", -1), 1);
    EXPECT_GT(game.Heard(UserInterfaceScene::kToggleHz, 0.15), 0.5f);
    game.Run(0.3);  // the effect's lowering of the music is over
    EXPECT_GT(game.Heard(UserInterfaceScene::kMusicHz), 0.9f);
}

TEST_F(SettingsPanel, ReopeningDoesNotDoubleTheListeners) {
    UserInterfaceScene game;
    UIManager::InitUiManager();
    SettingsPanelController* settings = Open(game);
    // If each opening added a listener and no closing removed it, the count after three more
    // openings would be 4.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(game.ui.ClickByName("Close"));
        game.Run(0.3);
        Open(game);
    }
    // The pointer comes from the first opening, so this relies on the panel object being kept and
    // shown again, not rebuilt.
    EXPECT_EQ(settings->sfxToggle->onValueChanged.listenerCount(), 1);
    ASSERT_TRUE(game.ui.ClickByName("SfxToggle"));
    EXPECT_FALSE(AudioManager::Instance->IsSfxOn());  // switched once, not back again
    EXPECT_EQ(game.store.GetInt("_sfx", -1), 0);

    // Hidden, it hears nothing.
    ASSERT_TRUE(game.ui.ClickByName("Close"));
    game.Run(0.3);
    EXPECT_EQ(settings->sfxToggle->onValueChanged.listenerCount(), 0);
    EXPECT_EQ(settings->musicToggle->onValueChanged.listenerCount(), 0);
}

TEST_F(SettingsPanel, ClosesOnceWithItsButtonOrTheBackKey) {
    UserInterfaceScene game;
    UIManager::InitUiManager();
    game.Run(0.3);
    // A closed panel keeps its entry as Hidden, placed before the menu that is showing.
    const std::vector<Entry> closed{{EnumUI::Settings, H}, {EnumUI::MainMenu, R}};

    Open(game);
    // A second tap on the spot while it leaves must not close the menu below it.
    const Vec2 close = game.ui.FindControl("Close")->rectTransform()->ScreenCenter();
    ASSERT_EQ(game.ui.Tap(close).kind, UISystem::TapResult::Kind::Clicked);
    EXPECT_NE(game.ui.Tap(close).kind, UISystem::TapResult::Kind::Clicked);
    game.Run(0.3);
    EXPECT_EQ(UIManager::Panels(), closed);

    Open(game);
    game.PressBack();
    game.Run(0.3);
    EXPECT_EQ(UIManager::Panels(), closed);
    EXPECT_FALSE(game.Panel(EnumUI::Settings)->gameObject().activeSelf());
    EXPECT_TRUE(game.Panel(EnumUI::MainMenu)->gameObject().activeSelf());
}

}  // namespace
}  // namespace bv
