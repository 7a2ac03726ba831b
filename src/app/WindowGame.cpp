/*
 * Starts the game inside the window program and turns a lost focus into the Back key while the
 * game panel is the last one and rendering.
 */
#include "app/WindowGame.h"

#include "app/GameHost.h"
#include "app/WindowProgram.h"
#include "platform/loop/Input.h"
#include "services/ShareSheetController.h"
#include "ui/UIManager.h"

namespace bv {

void PauseRunOnFocusLoss(Input& input) {
    UIManager* manager = UIManager::Instance();
    if (!manager) {
        return;
    }
    const std::vector<UIManager::PanelEntry> panels = UIManager::Panels();
    if (!panels.empty() && panels.back().id == EnumUI::GamePanel &&
        panels.back().state == EnumUIState::Rendering) {
        input.PressKey(Key::Back);
    }
}

void BootGameInWindow(WindowContext& context) {
    Input& input = context.host.engine().input();
    // The callback keeps a reference to the engine's input, so it must not run once the host is
    // gone.
    context.onFocusLost = [&input] { PauseRunOnFocusLoss(input); };
    // A desktop has no system share sheet: the game draws its own.
    ShareSheetController::SetUseInGameSheet(true);
    context.host.Boot();
}

}  // namespace bv
