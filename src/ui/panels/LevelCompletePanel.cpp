/*
 * Hands an accepted tap to GameManager's LoadNextLevel, after the click sound and only while
 * CanAct() holds.
 */
#include "ui/panels/LevelCompletePanel.h"

#include "core/GameManager.h"
#include "ui/panels/PanelSound.h"

namespace bv {

void LevelCompletePanel::LoadMainMenu() {
    if (!CanAct()) {
        return;
    }
    PlayPanelSound(EnumSfx::Button);
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->LoadNextLevel();
    }
}

}  // namespace bv
