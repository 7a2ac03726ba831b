/*
 * Ties each panel id to the function that builds it, pairs those builders with opening and closing
 * animations, and assembles the UI root that receives the result. Making the descriptions runs no
 * panel builder: the manager is handed the templates to use later. A new panel needs both a case
 * in the switch and a row in the table, since a row without a case would carry an empty template.
 */
#include "content/PanelTemplates.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIManager.h"

namespace bv {

Template PanelTemplate(EnumUI id) {
    switch (id) {
        case EnumUI::MainMenu:
            return BuildMainMenuPanel;
        case EnumUI::GamePanel:
            return BuildGamePanel;
        case EnumUI::GameOverPanel:
            return BuildGameOverPanel;
        case EnumUI::Settings:
            return BuildSettingsPanel;
        case EnumUI::Inventory:
            return BuildInventoryPanel;
        case EnumUI::PausePanel:
            return BuildPausePanel;
        case EnumUI::ContinuePanel:
            return BuildContinuePanel;
        case EnumUI::AlertPanel:
            return BuildAlertPanel;
        case EnumUI::LevelCompletePanel:
            return BuildLevelCompletePanel;
        case EnumUI::Feedback:
            return BuildFeedbackPanel;
    }
    // With no default label, a compiler can warn about an enumerator that lacks a case; a value
    // matching none ends here.
    return {};
}

std::vector<ScriptableUIPanel> PanelDescriptions() {
    using A = EnumAnimation;
    struct Row {
        EnumUI id;
        A start, end;
    };
    // Screens of their own slide across; dialogues pop over what they
    // interrupt. The HUD appears and goes at once: it must be there the
    // moment a run starts and gone the moment the vehicle crashes.
    const Row rows[] = {
        {EnumUI::MainMenu, A::SlideIn, A::SlideOut},
        {EnumUI::GamePanel, A::Default, A::Default},
        {EnumUI::GameOverPanel, A::PopIn, A::PopIn},
        {EnumUI::Settings, A::PopIn, A::PopIn},
        {EnumUI::Inventory, A::SlideIn, A::SlideOut},
        {EnumUI::PausePanel, A::PopIn, A::PopIn},
        {EnumUI::ContinuePanel, A::PopIn, A::PopIn},
        {EnumUI::AlertPanel, A::PopIn, A::PopIn},
        {EnumUI::LevelCompletePanel, A::PopOut, A::PopIn},
        {EnumUI::Feedback, A::SlideIn, A::SlideOut},
    };
    std::vector<ScriptableUIPanel> out;
    for (const Row& row : rows) {
        // The Settings row, for example, becomes {Settings, PopIn, PopIn, BuildSettingsPanel,
        // false}.
        out.push_back(
            {row.id, row.start, row.end, PanelTemplate(row.id), row.id == EnumUI::MainMenu});
    }
    return out;
}

GameObject* BuildUserInterface(Scene& scene) {
    // The scope stays open until the return, so the manager's panels and container are set before
    // it closes.
    Scene::BuildScope scope(scene);
    GameObject* root = scene.CreateObject("UI");
    root->AddComponent<Canvas>();
    GameObject* container = scene.CreateObject("Panels", &root->transform());
    RectTransform::Of(*container)->StretchToParent();
    auto* manager = root->AddComponent<UIManager>();
    manager->panelsArray = PanelDescriptions();
    manager->containerTransform = &container->transform();
    return root;
}

}  // namespace bv
