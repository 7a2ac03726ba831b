#pragma once
#include <vector>

#include "platform/scene/Scene.h"
#include "ui/EnumUI.h"
#include "ui/ScriptableUIPanel.h"

namespace bv {

// The game's panels as designer data: one object template per panel (a root
// built inactive, filling the panel container, with its canvas group, its
// layout at the 1080 x 1920 reference size, its controller wired to its
// labels, and controls named as the scripted player clicks them), and the
// descriptions that pair each with its animations.

GameObject* BuildMainMenuPanel(Scene& scene);
GameObject* BuildGamePanel(Scene& scene);
GameObject* BuildGameOverPanel(Scene& scene);
GameObject* BuildSettingsPanel(Scene& scene);
GameObject* BuildInventoryPanel(Scene& scene);
GameObject* BuildPausePanel(Scene& scene);
GameObject* BuildContinuePanel(Scene& scene);
GameObject* BuildAlertPanel(Scene& scene);
GameObject* BuildLevelCompletePanel(Scene& scene);
GameObject* BuildFeedbackPanel(Scene& scene);

// The template of one panel (empty for a value outside EnumUI).
Template PanelTemplate(EnumUI id);

// Every panel's description, in EnumUI order; the main menu loads on awake.
std::vector<ScriptableUIPanel> PanelDescriptions();

// The user interface of the game scene: a root "UI" object with the Canvas,
// the UIManager (its panelsArray and container wired) and the panel container
// "Panels" filling the canvas. The manager keeps the root across scene loads,
// panels included. Returns the root; it can serve as a Template too.
GameObject* BuildUserInterface(Scene& scene);

}  // namespace bv
