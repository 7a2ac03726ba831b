/*
 * Lets a restart tap through only while CanAct() holds, then plays the click before GameManager
 * restarts the game.
 */
#include "ui/panels/GameOverPanelController.h"

#include "core/GameManager.h"
#include "ui/panels/PanelSound.h"

namespace bv {

void GameOverPanelController::RestartGame() {
    if (!CanAct()) {
        return;
    }
    PlayPanelSound(EnumSfx::Button);
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->RestartGame();
    }
}

}  // namespace bv
