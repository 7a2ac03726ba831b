#include "ui/UIPanelBehaviour.h"

#include "ui/UIManager.h"

namespace bv {

void UIPanelBehaviour::OnEnable() {
    SubscribeEvents();
    OnEnableUIPanel();
}

void UIPanelBehaviour::OnDisable() {
    UnSubscribeEvents();
    OnDisableUIPanel();
}

void UIPanelBehaviour::OnBackButtonPressed() {
    UIManager::FlushPanel(true);
}

}  // namespace bv
