/*
 * Fills in the score when an end-of-run panel is activated, and passes its buttons on to the game
 * manager or the device. Each button first checks that the panel is on top. Without a game manager
 * the score reads 0.
 */
#include "ui/panels/RunEndPanelBehaviour.h"

#include "core/GameManager.h"
#include "platform/device/Device.h"
#include "platform/ui/Text.h"
#include "ui/panels/PanelSound.h"

namespace bv {

void RunEndPanelBehaviour::OnEnableUIPanel() {
    if (scoreText) {
        const GameManager* gm = GameManager::Instance.Get();
        scoreText->text = std::to_string(gm ? gm->GetScore() : 0);
    }
}

bool RunEndPanelBehaviour::CanAct() const {
    const GameManager* gm = GameManager::Instance.Get();
    // A missing game manager counts as not resetting.
    return IsOnTop() && !(gm && gm->IsResetting());
}

void RunEndPanelBehaviour::Share() {
    if (!IsOnTop()) {
        return;
    }
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->Share();
    }
}

void RunEndPanelBehaviour::WatchReplay() {
    GameManager* gm = GameManager::Instance.Get();
    // Tested before the sound, so a tap with nothing recorded stays silent.
    if (!CanAct() || !gm || !gm->GetRunRecorder().hasRecord()) {
        return;
    }
    PlayPanelSound(EnumSfx::Button);
    gm->WatchReplay(gm->GetRunRecorder().record());
}

void RunEndPanelBehaviour::ButtonOpenUrl(const std::string& url) {
    if (IsOnTop()) {
        Device::OpenUrl(url);
    }
}

}  // namespace bv
