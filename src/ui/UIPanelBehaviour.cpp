/*
 * Ties a panel's activation to its event and content hooks, and asks the single UIManager about
 * its place on top.
 */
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

bool UIPanelBehaviour::IsOnTop() const {
    const UIManager* manager = UIManager::Instance();
    return IsRendering() && manager && manager->GetLastPanelBehaviour() == this;
}

void UIPanelBehaviour::OnBackButtonPressed() {
    // Flushes the last panel in the list, which is this one only while it is the top.
    UIManager::FlushPanel(true);
}

}  // namespace bv
