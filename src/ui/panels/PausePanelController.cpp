#include "ui/panels/PausePanelController.h"

#include "audio/AudioManager.h"
#include "core/GameManager.h"
#include "platform/loop/Time.h"
#include "ui/UIManager.h"

namespace bv {

// Every handler acts only while the panel is showing: a second tap during
// its leave animation, or the back key while the hidden pause panel is still
// the top of the list, would otherwise resume or leave a second time.

void PausePanelController::ButtonResumeGame() {
    if (!IsRendering()) {
        return;
    }
    AudioManager::UnPause();
    Time::SetTimeScale(1);
    UIManager::FlushPanel(true);
}

void PausePanelController::ButtonLoadHome() {
    if (!IsRendering()) {
        return;
    }
    Time::SetTimeScale(1);
    AudioManager::UnPause();
    GameManager* gm = GameManager::Instance.Get();
    if (gm) {
        gm->CameraBackgroundRemove();
        gm->DisablePlayerCollider();
    }
    UIManager::FlushPanel(true);
    if (gm) {
        gm->ReturnMainMenu();
    }
}

void PausePanelController::ButtonOpenSettings() {
    if (!IsRendering()) {
        return;
    }
    UIManager::RenderPanel(EnumUI::Settings);
}

}  // namespace bv
