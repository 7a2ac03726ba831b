#pragma once
#include "platform/scene/Scene.h"
#include "ui/EnumAnimation.h"
#include "ui/EnumUI.h"

namespace bv {

// The description of one panel, designer data handed to the panel manager.
// The panel's behaviour is the UIPanelBehaviour that the template puts on the
// root of the object it builds: the template is the only place that knows
// which controller drives which layout.
struct ScriptableUIPanel {
    EnumUI id = EnumUI::MainMenu;
    EnumAnimation startAnimation = EnumAnimation::Default;
    EnumAnimation endAnimation = EnumAnimation::Default;
    Template panelPrefab;
    bool LoadOnAwake = false;  // shown by UIManager::InitUiManager
};

}  // namespace bv
