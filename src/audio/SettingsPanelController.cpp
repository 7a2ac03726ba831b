#include "audio/SettingsPanelController.h"

#include "audio/AudioManager.h"
#include "platform/ui/Toggle.h"
#include "ui/UIManager.h"

namespace bv {
namespace {

void PlayToggleSound() {
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySfx(EnumSfx::Toggle);
    }
}

}  // namespace

void SettingsPanelController::OnEnableUIPanel() {
    // The toggles show the switches before the listeners are added, so
    // showing the panel never changes a switch.
    AudioManager* audio = AudioManager::Instance.Get();
    if (sfxToggle) {
        sfxToggle->SetIsOnWithoutNotify(audio && audio->IsSfxOn());
        _sfxListenerId = sfxToggle->onValueChanged.AddListener([this](bool e) { ToggleSfx(e); });
    }
    if (musicToggle) {
        musicToggle->SetIsOnWithoutNotify(audio && audio->IsMusicOn());
        _musicListenerId =
            musicToggle->onValueChanged.AddListener([this](bool e) { ToggleMusic(e); });
    }
}

void SettingsPanelController::OnDisableUIPanel() {
    if (sfxToggle) {
        sfxToggle->onValueChanged.RemoveListener(_sfxListenerId);
    }
    if (musicToggle) {
        musicToggle->onValueChanged.RemoveListener(_musicListenerId);
    }
    _sfxListenerId = 0;
    _musicListenerId = 0;
}

void SettingsPanelController::ButtonClosePanel() {
    if (!IsOnTop()) {
        return;
    }
    UIManager::FlushPanel(true);
}

void SettingsPanelController::ToggleSfx(bool /*e*/) {
    const bool on = AudioManager::ToggleSfx();
    if (sfxToggle) {
        sfxToggle->SetIsOnWithoutNotify(on);
    }
    // After the switch: the click is heard when effects come on, not when
    // they go off.
    PlayToggleSound();
}

void SettingsPanelController::ToggleMusic(bool /*e*/) {
    PlayToggleSound();
    const bool on = AudioManager::ToggleMusic();
    if (musicToggle) {
        musicToggle->SetIsOnWithoutNotify(on);
    }
}

}  // namespace bv
