// Layouts of the panels of a run: the HUD, pause, the continue offer, the
// alert box and the two end screens.
#include <string>

#include "BuildSettings.h"
#include "content/CourseTemplates.h"
#include "content/PanelTemplates.h"
#include "content/Texts.h"
#include "content/Tuning.h"
#include "content/UiBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/panels/AlertPanelController.h"
#include "ui/panels/ContinuePanelController.h"
#include "ui/panels/GameOverPanelController.h"
#include "ui/panels/GamePanelController.h"
#include "ui/panels/LevelCompletePanel.h"
#include "ui/panels/PausePanelController.h"

namespace bv {
namespace {

using namespace UiColors;

// A button across a dialogue box.
Button* WideButton(UiBuilder& ui, GameObject* box, const char* name, float y,
                   const std::string& caption, Color color = kAction) {
    return ui.AddCaptionedButton(name, box, {100, y}, {600, 160}, caption, color);
}

}  // namespace

GameObject* BuildGamePanel(Scene& scene) {
    UiBuilder ui(scene);
    // No background: the course shows through, and the jump area takes every tap.
    GameObject* root = ui.Panel("GamePanel", kClear);
    auto* hud = root->AddComponent<GamePanelController>();
    // First child, so the labels draw over it; it covers the whole screen
    // and draws nothing.
    GameObject* jump = ui.Stretched("Jump", root);
    jump->AddComponent<Image>()->color = kClear;
    jump->AddComponent<Button>()->onClick.AddListener([hud] { hud->Jump(); });
    jump->transform().SetSiblingIndex(0);

    // Everything sits in the top corners, beside the lane: the score is the
    // coin counter the close-call icons fly into (its icon is put where they
    // land), the clock and the speed are across from it. Every text has a
    // dark outline, so it reads over a light theme or a passing obstacle.
    GameObject* f = ui.frame();
    auto outlined = &UiBuilder::Outlined;
    const Tuning& t = GameTuning();
    hud->coinIcon = ui.AddImage("CoinIcon", f, {3, 54}, t.coinIconSize, sprites::Coin);
    hud->coinIcon->raycastTarget = false;
    hud->scoreText = outlined(ui.AddLabel("ScoreText", &hud->coinIcon->gameObject(),
                                          {t.coinIconSize.x + 16, t.coinIconSize.y / 2 - 65},
                                          {420, 130}, "0", 96, kText, TextAnchor::MiddleLeft),
                              8);
    hud->scoreTextRect = hud->scoreText->rectTransform();
    // The pop grows the number away from the icon.
    hud->scoreTextRect->pivot = {0.0f, 0.5f};
    hud->scoreTextRect->SetAnchoredPosition({t.coinIconSize.x + 16, t.coinIconSize.y / 2});
    hud->timeText = outlined(ui.AddLabel("TimeText", f, {620, 40}, {300, 80}, "0:00", 56, kMuted,
                                         TextAnchor::MiddleRight),
                             8);
    outlined(ui.AddLabel("SpeedCaption", f, {520, 130}, {290, 70}, texts::kSpeed, 36, kMuted,
                         TextAnchor::MiddleRight),
             6);
    hud->speedText = outlined(ui.AddLabel("SpeedText", f, {820, 130}, {100, 70}, "",
                                          t.speedLabelFontSize, kText, TextAnchor::MiddleRight),
                              6);

    // The back key's pause, for a thumb: top right, clear of the lane's
    // middle where the score and the course are.
    Button* pause = ui.AddButton("Pause", f, {940, 40}, {100, 100}, kHudButton);
    ui.AddImage("Icon", &pause->gameObject(), {25, 25}, {50, 50}, "IconPause")->raycastTarget =
        false;
    pause->onClick.AddListener([hud] { hud->ButtonPause(); });

    // A newcomer's first run: what the one control does. Taps go through it
    // to the tap area.
    Image* hint = ui.AddImage("TapHint", f, {190, 1240}, {700, 170}, "UIPanel", kHint);
    hint->type = ImageType::Sliced;
    hint->borderScale = 3;
    hint->raycastTarget = false;
    ui.AddLabel("Caption", &hint->gameObject(), {0, 0}, {700, 170}, texts::kTapHint, 64)
        ->raycastTarget = false;
    hint->gameObject().SetActive(false);
    hud->tapHint = &hint->gameObject();

    // A replay says so, under the score and the clock.
    Text* mark = outlined(
        ui.AddLabel("ReplayMark", f, {290, 230}, {500, 110}, texts::kReplayMark, 72, kAccent), 8);
    mark->raycastTarget = false;
    mark->gameObject().SetActive(false);
    hud->replayMark = &mark->gameObject();
    return root;
}

GameObject* BuildPausePanel(Scene& scene) {
    UiBuilder ui(scene);
    GameObject* root = ui.Panel("PausePanel", kDim);
    auto* pause = root->AddComponent<PausePanelController>();
    GameObject* box = ui.Dialogue(520, 880, texts::kPausedTitle);
    WideButton(ui, box, "Resume", 240, texts::kResume)->onClick.AddListener([pause] {
        pause->ButtonResumeGame();
    });
    WideButton(ui, box, "Settings", 440, texts::kSettingsButton, kQuiet)
        ->onClick.AddListener([pause] { pause->ButtonOpenSettings(); });
    WideButton(ui, box, "Home", 640, texts::kHome, kQuiet)->onClick.AddListener([pause] {
        pause->ButtonLoadHome();
    });
    return root;
}

GameObject* BuildContinuePanel(Scene& scene) {
    UiBuilder ui(scene);
    GameObject* root = ui.Panel("ContinuePanel", kDim);
    auto* offer = root->AddComponent<ContinuePanelController>();
    GameObject* box = ui.Dialogue(520, 880, texts::kContinueTitle);
    ui.AddLabel("Message", box, {40, 200}, {720, 100}, texts::kContinueMessage, 48, kMuted);
    Button* watch = ui.AddButton("Continue", box, {100, 360}, {600, 200}, kAccent);
    ui.IconAndCaption(watch, "IconAd", texts::kContinue, 72);
    watch->onClick.AddListener([offer] { offer->ButtonContinue(); });
    // The decline button waits, inactive, until the offer has been seen;
    // only its caption shows (it fades in), the face takes the taps.
    Button* decline = ui.AddButton("NoThanks", box, {200, 660}, {400, 140}, kClear, false);
    offer->noThanksButton = decline->rectTransform();
    offer->noThanksText = ui.Caption(decline, texts::kNoThanks, 56);
    offer->noThanksText->color = kMuted;
    decline->onClick.AddListener([offer] { offer->Cancel(); });
    return root;
}

GameObject* BuildAlertPanel(Scene& scene) {
    UiBuilder ui(scene);
    GameObject* root = ui.Panel("AlertPanel", kDim);
    auto* alert = root->AddComponent<AlertPanelController>();
    GameObject* box = ui.Dialogue(700, 520, "");
    alert->alertText = ui.AddLabel("Message", box, {50, 50}, {700, 260}, "", 48);
    Button* ok = ui.AddButton("OK", box, {200, 350}, {400, 130}, kAction);
    alert->buttonText = ui.Caption(ok, texts::kOk);
    ok->onClick.AddListener([alert] { alert->ButtonOk(); });
    return root;
}

GameObject* BuildGameOverPanel(Scene& scene) {
    UiBuilder ui(scene);
    GameObject* root = ui.Panel("GameOverPanel", kDim);
    auto* end = root->AddComponent<GameOverPanelController>();
    GameObject* box = ui.Dialogue(440, 1040, texts::kGameOverTitle);
    ui.AddLabel("ScoreLabel", box, {40, 210}, {720, 80}, texts::kScoreCaption, 52, kMuted);
    end->scoreText = ui.AddLabel("ScoreText", box, {40, 290}, {720, 220}, "0", 160);
    WideButton(ui, box, "Restart", 560, texts::kRestart)->onClick.AddListener([end] {
        end->RestartGame();
    });
    // Restarting lands on the main menu too: both buttons take the player
    // there, behind the same reset.
    // Three to a row: a caption a size down, so each fits with room.
    auto third = [&ui, box](const char* name, float x, const char* caption) {
        Button* b = ui.AddButton(name, box, {x, 750}, {190, 150}, kQuiet);
        ui.Caption(b, caption, 50);
        return b;
    };
    third("Home", 100, texts::kHome)->onClick.AddListener([end] { end->RestartGame(); });
    third("Share", 305, texts::kShare)->onClick.AddListener([end] { end->Share(); });
    third("Watch", 510, texts::kWatch)->onClick.AddListener([end] { end->WatchReplay(); });
    ui.AddLinkButton("Website", box, {100, 930}, {600, 80}, texts::kWebsite)
        ->onClick.AddListener([end] { end->ButtonOpenUrl(build::kShareUrl); });
    return root;
}

GameObject* BuildLevelCompletePanel(Scene& scene) {
    UiBuilder ui(scene);
    GameObject* root = ui.Panel("LevelCompletePanel", kDim);
    auto* done = root->AddComponent<LevelCompletePanel>();
    GameObject* box = ui.Dialogue(440, 1040, texts::kLevelCompleteTitle);
    ui.AddImage("Star", box, {310, 200}, {180, 180}, "IconStar", kAccent);
    ui.AddLabel("ScoreLabel", box, {40, 400}, {720, 80}, texts::kScoreCaption, 52, kMuted);
    done->scoreText = ui.AddLabel("ScoreText", box, {40, 470}, {720, 180}, "0", 140);
    WideButton(ui, box, "Next", 660, texts::kNext, kAccent)->onClick.AddListener([done] {
        done->LoadMainMenu();
    });
    ui.AddCaptionedButton("Share", box, {100, 840}, {290, 110}, texts::kShare, kQuiet)
        ->onClick.AddListener([done] { done->Share(); });
    ui.AddCaptionedButton("Watch", box, {410, 840}, {290, 110}, texts::kWatch, kQuiet)
        ->onClick.AddListener([done] { done->WatchReplay(); });
    ui.AddLinkButton("Website", box, {100, 955}, {600, 75}, texts::kWebsite)
        ->onClick.AddListener([done] { done->ButtonOpenUrl(build::kShareUrl); });
    return root;
}

}  // namespace bv
