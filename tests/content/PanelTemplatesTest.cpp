/*
 * Checks the panel templates by showing them through UIManager in a simulated scene and then
 * looking at them from both sides: the controller's references to its widgets, and the controls a
 * tap can reach. The later tests follow alerts and dialogues through opening, closing and
 * interruption, reading the manager's panel list, the labels, the sound and the scales. Time moves
 * only when a test asks for it, so a check made without a Run after a call sees what that call did
 * at once.
 */
#include "content/PanelTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/SettingsPanelController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/PanelProbe.h"
#include "ui/UserInterfaceScene.h"
#include "ui/panels/AlertPanelController.h"
#include "ui/panels/ContinuePanelController.h"
#include "ui/panels/FeedbackController.h"
#include "ui/panels/GameOverPanelController.h"
#include "ui/panels/GamePanelController.h"
#include "ui/panels/InventoryPanelController.h"
#include "ui/panels/LevelCompletePanel.h"
#include "ui/panels/MainMenuController.h"
#include "ui/panels/PausePanelController.h"

namespace bv {
namespace {

using Entry = UIManager::PanelEntry;
constexpr EnumUIState R = EnumUIState::Rendering;
constexpr EnumUIState H = EnumUIState::Hidden;

// The walk starts at the object itself, so the root counts as being under itself. A null transform
// gives false.
bool IsUnder(const Transform* t, const GameObject& root) {
    for (; t; t = t->parent()) {
        if (&t->gameObject() == &root) {
            return true;
        }
    }
    return false;
}

// An object below `root` by name, active or not.
GameObject* FindBelow(GameObject& root, const std::string& name) {
    // The root is tested before its children and each branch is searched to its end, so with
    // duplicate names the first in child order wins.
    if (root.name == name) {
        return &root;
    }
    for (Transform* child : root.transform().children()) {
        if (GameObject* found = FindBelow(child->gameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

// Tells whether a panel carries the controller its id calls for and whether that controller's
// references are set. A null panel or a controller of another type makes the cast give null, which
// yields false and not a crash.
bool Wired(UIPanelBehaviour* b, EnumUI id) {
    switch (id) {
        case EnumUI::MainMenu: {
            auto* c = dynamic_cast<MainMenuController*>(b);
            return c && c->playTextRect && c->coinText && c->levelText;
        }
        case EnumUI::GamePanel: {
            // Being set is not enough for the score's rect: it must be the one on the score
            // label's own object, or code using the rect would act on something other than the
            // text.
            auto* c = dynamic_cast<GamePanelController*>(b);
            return c && c->scoreText && c->timeText &&
                   c->scoreTextRect == RectTransform::Find(c->scoreText->gameObject());
        }
        case EnumUI::GameOverPanel: {
            auto* c = dynamic_cast<GameOverPanelController*>(b);
            return c && c->scoreText;
        }
        case EnumUI::Settings: {
            auto* c = dynamic_cast<SettingsPanelController*>(b);
            return c && c->sfxToggle && c->musicToggle;
        }
        case EnumUI::Inventory: {
            auto* c = dynamic_cast<InventoryPanelController*>(b);
            // The count is checked before the slots because all_of is true for an empty list, so
            // an inventory with no slots would otherwise pass.
            if (!c || !c->coinsText || c->inventoryItems.size() != 9) {
                return false;
            }
            // The hearts need two checks for the same reason: an empty list holds no null
            // pointers, so counting nulls alone would accept a slot without hearts.
            return std::all_of(
                c->inventoryItems.begin(), c->inventoryItems.end(), [](const InventoryItem& item) {
                    return item.backgroundImage && item.foregroundImage && item.priceText &&
                           !item.hearts.empty() &&
                           std::count(item.hearts.begin(), item.hearts.end(), nullptr) == 0;
                });
        }
        // No references are checked for this panel, so the right controller type is enough.
        case EnumUI::PausePanel:
            return dynamic_cast<PausePanelController*>(b) != nullptr;
        case EnumUI::ContinuePanel: {
            auto* c = dynamic_cast<ContinuePanelController*>(b);
            // The caption is below the decline button, where its fade reaches it.
            return c && c->noThanksButton && c->noThanksText &&
                   IsUnder(&c->noThanksText->transform(), c->noThanksButton->gameObject()) &&
                   !c->noThanksText->text.empty();
        }
        case EnumUI::AlertPanel: {
            auto* c = dynamic_cast<AlertPanelController*>(b);
            return c && c->alertText && c->buttonText;
        }
        case EnumUI::LevelCompletePanel: {
            auto* c = dynamic_cast<LevelCompletePanel*>(b);
            return c && c->scoreText;
        }
        // The overlay must exist but be inactive, which holds only for a form that is not being
        // submitted; this check therefore belongs right after opening.
        case EnumUI::Feedback: {
            auto* c = dynamic_cast<FeedbackController*>(b);
            return c && c->nameTextField && c->scoreTextField && c->ideaTextField &&
                   c->submittingOverlay && !c->submittingOverlay->activeSelf();
        }
    }
    // An id without a case above ends here, so a newly added panel counts as not wired until it
    // gets a case.
    return false;
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own scene.
class PanelTemplates : public ::testing::Test {
  protected:
    test::UserInterfaceScene game;
};

TEST_F(PanelTemplates, TheManagerStartsOnTheMainMenu) {
    UIManager::InitUiManager();
    EXPECT_EQ(UIManager::Panels(), (std::vector<Entry>{{EnumUI::MainMenu, R}}));
    EXPECT_EQ(game.CountLogged(LogKind::Log, "UI manager initialized"), 1);
    // Every panel has a description with its own template.
    const std::vector<ScriptableUIPanel> all = PanelDescriptions();
    // This stops the test on a mismatch, because the loop below indexes the list up to the enum's
    // count.
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kEnumUICount));
    for (int i = 0; i < kEnumUICount; ++i) {
        // The descriptions stand in enum order, so an id can serve as the index. Only the first
        // one is marked to load on awake.
        EXPECT_EQ(all[static_cast<std::size_t>(i)].id, static_cast<EnumUI>(i));
        EXPECT_TRUE(all[static_cast<std::size_t>(i)].panelPrefab);
        EXPECT_EQ(all[static_cast<std::size_t>(i)].LoadOnAwake, i == 0);
    }
}

// Each panel, shown alone, offers exactly its named controls, each on screen
// where a tap at its centre reaches it, and drives them with its controller.
TEST_F(PanelTemplates, EveryPanelShowsItsNamedControls) {
    struct Case {
        EnumUI id;
        std::vector<std::string> controls;
        std::vector<std::string> waiting;  // in the layout, not shown at first
    };
    const std::vector<Case> cases = {
        {EnumUI::MainMenu, {"Play", "Settings", "Inventory", "Feedback", "Share", "Website"}, {}},
        {EnumUI::GamePanel, {"Jump", "Pause"}, {}},
        {EnumUI::GameOverPanel, {"Restart", "Home", "Share", "Watch", "Website"}, {}},
        {EnumUI::Settings, {"SfxToggle", "MusicToggle", "Close"}, {}},
        {EnumUI::Inventory,
         {"Slot0", "Slot1", "Slot2", "Slot3", "Slot4", "Slot5", "Slot6", "Slot7", "Slot8",
          "FreeCoins", "Close"},
         {}},
        {EnumUI::PausePanel, {"Resume", "Home", "Settings"}, {}},
        {EnumUI::ContinuePanel, {"Continue"}, {"NoThanks"}},
        {EnumUI::AlertPanel, {"OK"}, {}},
        {EnumUI::LevelCompletePanel, {"Next", "Share", "Watch", "Website"}, {}},
        {EnumUI::Feedback, {"Name", "Score", "Idea", "Submit", "Close"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.id));
        // InitUiManager is not called in this test, so no main menu lies under the panel being
        // checked.
        UIManager::RenderPanel(c.id);
        game.Run(0.3);
        UIPanelBehaviour* panel = game.Panel(c.id);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsRendering());
        EXPECT_EQ(panel->panel, &panel->gameObject());
        EXPECT_TRUE(Wired(panel, c.id));
        GameObject& root = panel->gameObject();

        std::vector<UISystem::ControlInfo> reachable;
        game.ui.ListControls(reachable);
        std::vector<std::string> names;
        for (const UISystem::ControlInfo& info : reachable) {
            // ListControls covers the whole interface, so controls that belong to other panels are
            // left out before the comparison.
            if (IsUnder(&info.control->gameObject().transform(), root)) {
                names.emplace_back(info.name);
                // The limits are those of a 1080 by 1920 screen. The whole control must fit, not
                // just its centre.
                const Rect r = info.control->rectTransform()->ScreenBounds();
                EXPECT_TRUE(r.xMin >= 0 && r.yMin >= 0 && r.xMax <= 1080 && r.yMax <= 1920)
                    << info.name << " is off the screen";
            }
        }
        std::vector<std::string> want = c.controls;
        // Sorting makes the order of the controls irrelevant, while a missing, extra or duplicate
        // name still fails the comparison.
        std::sort(want.begin(), want.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, want);
        for (const std::string& name : c.controls) {
            Selectable* found = game.ui.FindControl(name);
            ASSERT_NE(found, nullptr) << name;
            EXPECT_TRUE(IsUnder(&found->gameObject().transform(), root)) << name;
        }
        for (const std::string& name : c.waiting) {
            // The lookup by name does not return an inactive control, so null alone could also
            // mean that the control was never built. The search through the hierarchy tells the
            // two apart.
            EXPECT_EQ(game.ui.FindControl(name), nullptr) << name;
            GameObject* o = FindBelow(root, name);
            ASSERT_NE(o, nullptr) << name;
            EXPECT_FALSE(o->activeSelf());
            EXPECT_NE(o->GetComponent<Button>(), nullptr);
        }
        // With false the panel goes at once, as the next check has no Run before it. It must be
        // gone before the next case, since names such as Close, Share and Home are used by several
        // panels and a lookup could find the wrong one.
        UIManager::FlushPanel(false);
        EXPECT_FALSE(root.activeSelf());
    }
}

TEST_F(PanelTemplates, TheHudTakesATapAnywhereAsAJump) {
    UIManager::RenderPanel(EnumUI::GamePanel);
    game.Frame();
    auto* hud = game.Controller<GamePanelController>(EnumUI::GamePanel);
    ASSERT_NE(hud, nullptr);
    const Vec2 scoreLabel = hud->scoreTextRect->ScreenCenter();
    // Two points lie 2 pixels in from opposite corners of the 1080 by 1920 screen and one at its
    // centre. The last two lie on the score and time labels, which would swallow the tap if they
    // took input themselves.
    const Vec2 points[] = {{2, 2},
                           {1078, 1918},
                           {540, 960},
                           scoreLabel,
                           RectTransform::Of(hud->timeText->gameObject())->ScreenCenter()};
    for (Vec2 p : points) {
        const UISystem::TapResult hit = game.ui.Tap(p);
        ASSERT_EQ(hit.kind, UISystem::TapResult::Kind::Clicked) << p.x << "," << p.y;
        EXPECT_EQ(hit.control->name(), "Jump");
    }
    // The five jumps leave the labels at their starting texts.
    EXPECT_EQ(hud->scoreText->text, "0");
    EXPECT_EQ(hud->timeText->text, "0:00");
}

TEST_F(PanelTemplates, AnAlertShowsItsTextsUntilItIsClosed) {
    UIManager::InitUiManager();
    game.Run(0.3);
    UIManager::ShowAlertDialogue("You do not have enough coins to purchase this!", "OK");
    EXPECT_GT(game.Heard(test::UserInterfaceScene::kAlertHz, 0.15), 0.5f);
    game.Run(0.2);
    auto* alert = game.Controller<AlertPanelController>(EnumUI::AlertPanel);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertText->text, "You do not have enough coins to purchase this!");
    EXPECT_EQ(alert->buttonText->text, "OK");

    // A second alert while this one shows: its sound and texts are taken,
    // but the panel on screen keeps the first.
    UIManager::ShowAlertDialogue("Please watch the ad till end to get the reward!", "Close");
    EXPECT_GT(game.Heard(test::UserInterfaceScene::kAlertHz, 0.15), 0.5f);
    // The message shows that the second request reached the manager and was turned down there.
    // Exactly one is expected, so the first alert must not have logged it.
    EXPECT_EQ(game.CountLogged(LogKind::Log, "The panel AlertPanel is already Rendering"), 1);
    EXPECT_EQ(UIManager::AlertText, "Please watch the ad till end to get the reward!");
    EXPECT_EQ(UIManager::ButtonText, "Close");
    // The labels are filled when the panel opens and do not follow the static texts afterwards.
    EXPECT_EQ(alert->alertText->text, "You do not have enough coins to purchase this!");
    EXPECT_EQ(alert->buttonText->text, "OK");

    // OK closes it once: a second tap on the spot while it leaves does not
    // close the menu.
    const Vec2 ok = game.ui.FindControl("OK")->rectTransform()->ScreenCenter();
    // The position was saved beforehand because both taps need it, and no Run separates them, so
    // the second arrives while the panel is still leaving.
    ASSERT_EQ(game.ui.Tap(ok).kind, UISystem::TapResult::Kind::Clicked);
    EXPECT_NE(game.ui.Tap(ok).kind, UISystem::TapResult::Kind::Clicked);
    game.Run(0.5);
    EXPECT_EQ(UIManager::Panels(),
              (std::vector<Entry>{{EnumUI::AlertPanel, H}, {EnumUI::MainMenu, R}}));
    EXPECT_EQ(game.ui.FindControl("OK"), nullptr);

    // The next alert shows its own texts.
    UIManager::ShowAlertDialogue("Thank you for submitting your feedback!", "OK");
    // No Run comes before this, so the labels must be filled within the call itself. The
    // controller found at the first alert is still the one in use, as a closed panel is hidden and
    // not destroyed.
    EXPECT_EQ(alert->alertText->text, "Thank you for submitting your feedback!");
}

// The second alert comes while the first is still leaving: it cuts that
// leave short and must show its own texts, not the first one's.
TEST_F(PanelTemplates, AnAlertRaisedWhileTheLastOneLeavesShowsItsOwnTexts) {
    UIManager::InitUiManager();
    UIManager::ShowAlertDialogue("You do not have enough coins to purchase this!", "OK");
    game.Run(0.3);
    ASSERT_TRUE(game.ui.ClickByName("OK"));
    // Shorter than the 0.3 seconds other tests allow for a closing, so the alert is caught partway
    // out.
    game.Run(0.1);
    UIManager::ShowAlertDialogue("Please watch the ad till end to get the reward!", "Close");
    // Long enough for the interrupted closing to have ended. Had it not been cancelled, it would
    // have deactivated the panel by now, and the checks of the active flag and the list would
    // fail.
    game.Run(0.5);
    auto* alert = game.Controller<AlertPanelController>(EnumUI::AlertPanel);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->gameObject().activeSelf());
    EXPECT_EQ(UIManager::Panels().back(), (Entry{EnumUI::AlertPanel, R}));
    EXPECT_EQ(alert->alertText->text, "Please watch the ad till end to get the reward!");
    EXPECT_EQ(alert->buttonText->text, "Close");
}

// The alert keeps the default back key: it leaves like its button.
TEST_F(PanelTemplates, TheBackKeyClosesAnAlertLikeItsButton) {
    UIManager::InitUiManager();
    UIManager::ShowAlertDialogue("Clearing save data, game will quit in 3 seconds!", "OK");
    game.Run(0.3);
    game.PressBack();
    game.Run(0.3);
    // The alert's entry stays in the list as Hidden, and the menu, which is showing, stands last.
    EXPECT_EQ(UIManager::Panels(),
              (std::vector<Entry>{{EnumUI::AlertPanel, H}, {EnumUI::MainMenu, R}}));
    EXPECT_FALSE(game.Panel(EnumUI::AlertPanel)->gameObject().activeSelf());
}

// A dialogue's dim covers the screen from the first frame and fades; only
// its box grows and shrinks.
TEST_F(PanelTemplates, ADialoguesBoxPopsWhileItsDimOnlyFades) {
    UIManager::InitUiManager();
    const EnumUI dialogues[] = {EnumUI::PausePanel, EnumUI::ContinuePanel,
                                EnumUI::AlertPanel, EnumUI::GameOverPanel,
                                EnumUI::Settings,   EnumUI::LevelCompletePanel};
    for (EnumUI id : dialogues) {
        SCOPED_TRACE(ToString(id));
        UIManager::RenderPanel(id);
        // The waits are fractions of the manager's own duration, so they still fit if that
        // constant changes. At 0.4 the opening is under way; the next Run brings the total to 1.4
        // durations, past its end.
        game.Run(UIManager::kAnimationSeconds * 0.4);
        // The dialogues have different controllers, so the shared base type is asked for; it holds
        // the box and the canvas group used here.
        auto* panel = game.Controller<UIPanelBehaviour>(id);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->popTarget, nullptr);
        const Transform& root = panel->gameObject().transform();
        const Vec3 box = panel->popTarget->transform().localScale();
        EXPECT_EQ(root.localScale(), (Vec3{1, 1, 1}));
        EXPECT_NE(box.x, 1.0f);  // on its way, from 0 or from 2.5
        // An alpha strictly between 0 and 1 proves that the fade is running, neither waiting to
        // start nor already finished.
        EXPECT_GT(panel->canvasGrp->alpha, 0.0f);
        EXPECT_LT(panel->canvasGrp->alpha, 1.0f);
        game.Run(UIManager::kAnimationSeconds);
        EXPECT_EQ(panel->popTarget->transform().localScale(), (Vec3{1, 1, 1}));

        // With true the panel leaves over time: after half a duration the box is already smaller
        // than full size, and after 1.5 the object is inactive. The closing has to end before the
        // next dialogue is shown.
        UIManager::FlushPanel(true);
        game.Run(UIManager::kAnimationSeconds * 0.5);
        // If the root shrank along with the box, the dim would draw in from the edges and uncover
        // the screen behind it.
        EXPECT_EQ(root.localScale(), (Vec3{1, 1, 1}));
        EXPECT_LT(panel->popTarget->transform().localScale().x, 1.0f);
        game.Run(UIManager::kAnimationSeconds);
        EXPECT_FALSE(panel->gameObject().activeSelf());
    }
}

}  // namespace
}  // namespace bv
