/*
 * Copies UIManager's stored alert strings into whichever labels are set when the panel is enabled,
 * and closes it from its button.
 */
#include "ui/panels/AlertPanelController.h"

#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace bv {

void AlertPanelController::OnEnableUIPanel() {
    if (alertText) {
        alertText->text = UIManager::AlertText;
    }
    if (buttonText) {
        buttonText->text = UIManager::ButtonText;
    }
}

void AlertPanelController::ButtonOk() {
    if (!IsOnTop()) {
        return;
    }
    UIManager::FlushPanel(true);
}

}  // namespace bv
