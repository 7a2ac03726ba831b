#include "ui/panels/PausePanelController.h"

#include "audio/AudioManager.h"
#include "core/GameManager.h"
#include "platform/loop/Time.h"
#include "ui/UIManager.h"

namespace bv {

// Every handler acts only while the panel is the top one: a tap during its
// leave animation, or the back key while the hidden pause panel is still the
// top of the list, would otherwise resume or leave a second time, and one
// while the settings it opened are entering would close those instead.

void PausePanelController::ButtonResumeGame() {
    if (!IsOnTop()) {
        return;
    }
    AudioManager::UnPause();
    Time::SetTimeScale(1);
    UIManager::FlushPanel(true);
}

void PausePanelController::ButtonLoadHome() {
    if (!IsOnTop()) {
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
    if (!IsOnTop()) {
        return;
    }
    UIManager::RenderPanel(EnumUI::Settings);
}

}  // namespace bv
