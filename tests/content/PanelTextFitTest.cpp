// Every text of every panel, set to the longest the game puts there, stays
// inside its rectangle as drawn, with the real font's metrics.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/ObjectId.h"
#include "platform/text/FontAtlas.h"
#include "platform/ui/Text.h"
#include "services/DebugController.h"
#include "ui/UserInterfaceScene.h"
#include "ui/panels/AlertPanelController.h"
#include "ui/panels/FeedbackController.h"
#include "ui/panels/GameOverPanelController.h"
#include "ui/panels/GamePanelController.h"
#include "ui/panels/InventoryPanelController.h"
#include "ui/panels/LevelCompletePanel.h"
#include "ui/panels/MainMenuController.h"

namespace bv {
namespace {

// Longer than anything the game shows there: coins are a 32-bit count, and
// no run scores near five digits or lasts an hour and a half.
const std::string kMostCoins = "2147483647";
const std::string kHighScore = "99999";
const std::string kLongestLevel = "Level 2147483647";
const std::string kLongestTime = "99:59";

// Installs the baked font as the current text metrics for as long as the object lives. The
// destructor's body runs before the _font member is freed, so the global pointer is cleared while
// the atlas still exists. Copying is deleted because a second owner's destructor would clear the
// pointer under the first.
class DesktopFontMetrics {
  public:
    DesktopFontMetrics() {
        std::string error;
        _font = FontAtlas::BakeEmbedded(error);
        // A constructor cannot use ASSERT, which returns from the function, so a failed bake is
        // recorded here with its message and the constructor carries on.
        EXPECT_TRUE(_font) << error;
        TextMetrics::SetCurrent(_font.get());
    }
    ~DesktopFontMetrics() { TextMetrics::SetCurrent(nullptr); }
    DesktopFontMetrics(const DesktopFontMetrics&) = delete;
    DesktopFontMetrics& operator=(const DesktopFontMetrics&) = delete;

  private:
    std::unique_ptr<FontAtlas> _font;
};

// ASSERT leaves only this helper: a missing label fails the test, but the caller goes on to the
// next label and the remaining panels.
void Set(Text* label, const std::string& text) {
    ASSERT_NE(label, nullptr);
    label->text = text;
}

// Every text drawn in the last frame fits its rectangle on screen.
void ExpectEveryTextInsideItsBox(const NullRenderBackend& backend, const std::string& what) {
    const TextMetrics& metrics = TextMetrics::Current();
    // Counts the texts so that a panel that drew none fails at the end instead of passing because
    // the loop had nothing to check.
    int texts = 0;
    for (const NullRenderBackend::RecordedUi& r : backend.ui()) {
        const UiDraw& d = r.draw;
        if (d.kind != UiDraw::Kind::Text) {
            continue;
        }
        ++texts;
        const Vec2 extent = metrics.Measure(r.text, d.fontSize);
        // The sides are measured between the drawn corners, 0 to 1 for the width and 0 to 3 for
        // the height, so the lengths stay right when the rectangle is scaled or turned.
        const float width = (d.corners[1] - d.corners[0]).Length();
        const float height = (d.corners[3] - d.corners[0]).Length();
        const GameObject* o = ObjectRegistry::Resolve(d.object);
        // Half a unit of slack absorbs rounding: in a box 100 wide a text of 100.4 passes and one
        // of 100.6 fails.
        EXPECT_TRUE(extent.x <= width + 0.5f && extent.y <= height + 0.5f)
            << what << ": \"" << r.text << "\" (" << (o ? o->name : "?") << ") is " << extent.x
            << " x " << extent.y << " in " << width << " x " << height;
    }
    EXPECT_GT(texts, 0) << what;
}

TEST(PanelTexts, EveryTextOfEveryPanelStaysInItsBoxWithTheLongestTextsItShows) {
    // Declared before the scene and so destroyed after it: the metrics are in place whenever the
    // scene lays out or draws text.
    DesktopFontMetrics font;
    test::UserInterfaceScene game;
    struct Case {
        EnumUI id;
        double settle;  // seconds until everything the panel shows is there
        std::function<void()> fill;
    };
    // The table is built before any panel is shown, so each filling lambda looks its controller up
    // only when it runs. Panels without a text to fill have an empty one.
    const std::vector<Case> cases = {
        {EnumUI::MainMenu, 0.3,
         [&] {
             auto* menu = game.Controller<MainMenuController>(EnumUI::MainMenu);
             Set(menu->coinText, kMostCoins);
             Set(menu->levelText, kLongestLevel);
         }},
        {EnumUI::GamePanel, 0.3,
         [&] {
             auto* hud = game.Controller<GamePanelController>(EnumUI::GamePanel);
             Set(hud->scoreText, kHighScore);
             Set(hud->timeText, kLongestTime);
         }},
        {EnumUI::GameOverPanel, 0.3,
         [&] {
             Set(game.Controller<GameOverPanelController>(EnumUI::GameOverPanel)->scoreText,
                 kHighScore);
         }},
        {EnumUI::Settings, 0.3, [] {}},
        {EnumUI::Inventory, 0.3,
         [&] {
             Set(game.Controller<InventoryPanelController>(EnumUI::Inventory)->coinsText,
                 kMostCoins);
         }},  // the prices are the catalogue's own
        {EnumUI::PausePanel, 0.3, [] {}},
        {EnumUI::ContinuePanel, 3.5, [] {}},  // the decline caption has faded in
        {EnumUI::LevelCompletePanel, 0.3,
         [&] {
             Set(game.Controller<LevelCompletePanel>(EnumUI::LevelCompletePanel)->scoreText,
                 kHighScore);
         }},
        {EnumUI::Feedback, 0.3, [] {}},  // labels and placeholders
    };
    for (const Case& c : cases) {
        UIManager::RenderPanel(c.id);
        game.Run(c.settle);
        // Filled after the panel has settled, so that values it writes while opening cannot
        // replace the long ones; the extra frame then draws them, as the check reads the last
        // recorded frame.
        c.fill();
        game.Frame();
        ExpectEveryTextInsideItsBox(game.backend, ToString(c.id));
        UIManager::FlushPanel(false);
    }

    const std::string alerts[] = {InventoryPanelController::NotEnoughCoinsText,
                                  InventoryPanelController::WatchTillEndText,
                                  DebugController::ClearingAlert,
                                  DebugController::ClearFailedAlert,
                                  FeedbackController::NoInternetText,
                                  FeedbackController::ThanksText,
                                  FeedbackController::NotSentText};
    for (const std::string& text : alerts) {
        // An alert's text is passed in when it is shown, so there is nothing to fill before
        // measuring.
        UIManager::ShowAlertDialogue(text, "OK");
        game.Run(0.3);
        ExpectEveryTextInsideItsBox(game.backend, text);
        UIManager::FlushPanel(false);
    }
}

}  // namespace
}  // namespace bv
