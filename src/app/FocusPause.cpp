/*
 * Turns a loss of focus into a back key press when the last entry of the panel list is the
 * rendering game panel, and otherwise does nothing.
 */
#include "app/FocusPause.h"

#include "platform/loop/Input.h"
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

}  // namespace bv
