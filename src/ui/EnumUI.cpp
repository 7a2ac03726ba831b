/*
 * Turns a panel's id into the name that UIManager puts in its log messages.
 */
#include "ui/EnumUI.h"

namespace bv {

std::string ToString(EnumUI ui) {
    switch (ui) {
        case EnumUI::MainMenu:
            return "MainMenu";
        case EnumUI::GamePanel:
            return "GamePanel";
        case EnumUI::GameOverPanel:
            return "GameOverPanel";
        case EnumUI::Settings:
            return "Settings";
        case EnumUI::Inventory:
            return "Inventory";
        case EnumUI::PausePanel:
            return "PausePanel";
        case EnumUI::ContinuePanel:
            return "ContinuePanel";
        case EnumUI::AlertPanel:
            return "AlertPanel";
        case EnumUI::LevelCompletePanel:
            return "LevelCompletePanel";
        case EnumUI::Feedback:
            return "Feedback";
    }
    // Reached only by a value without a case, such as 12. With no default label in the switch,
    // compilers can warn when a new panel is not handled.
    return std::to_string(static_cast<std::int32_t>(ui));
}

}  // namespace bv
