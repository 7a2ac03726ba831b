/*
 * Holds back the decline button for a while, fades it in, and turns the player's answer into a
 * GameManager call. Enabling starts the delay, whose callback starts the fade; disabling cancels
 * both and hides the button, so the next showing begins from the same state. Accepting does not
 * close the panel here, while declining flushes it before ending the run.
 */
#include "ui/panels/ContinuePanelController.h"

#include "core/GameManager.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenTextAlpha.h"
#include "ui/UIManager.h"
#include "ui/panels/PanelSound.h"

namespace bv {

void ContinuePanelController::OnEnableUIPanel() {
    Tween::Cancel(_declineTweenId);
    _declineTweenId = Tween::DelayedCall(&gameObject(), DeclineDelay, [this] {
        _declineTweenId = 0;
        ShowDeclineButton();
    });
}

void ContinuePanelController::ShowDeclineButton() {
    if (!noThanksButton) {
        return;
    }
    GameObject* button = &noThanksButton->gameObject();
    button->SetActive(true);
    // An earlier fade may have left the caption at full alpha, so it restarts from 0.
    if (noThanksText) {
        noThanksText->color = noThanksText->color.WithAlpha(0);
    }
    _declineFadeTweenId = Tween::TextAlpha(button, 1, DeclineFadeSeconds);
}

void ContinuePanelController::OnDisableUIPanel() {
    // A delayed call left pending would switch the button back on after it is hidden below.
    Tween::Cancel(_declineTweenId);
    Tween::Cancel(_declineFadeTweenId);
    _declineTweenId = 0;
    _declineFadeTweenId = 0;
    if (noThanksButton) {
        noThanksButton->gameObject().SetActive(false);
    }
}

void ContinuePanelController::ButtonContinue() {
    if (!IsOnTop()) {
        return;
    }
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->WatchAdAndContinue();
    }
}

void ContinuePanelController::Decline(bool withSound) {
    // Once: the panel is Hidden from the flush on.
    if (!IsOnTop()) {
        return;
    }
    if (withSound) {
        PlayPanelSound(EnumSfx::Button);
    }
    UIManager::FlushPanel(true);
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->EndFromContinue();
    }
}

void ContinuePanelController::Cancel() {
    Decline(true);
}

void ContinuePanelController::OnBackButtonPressed() {
    Decline(false);
}

}  // namespace bv
