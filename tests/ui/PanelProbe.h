#pragma once
// A panel for the panel manager's tests: counts its hooks and can run an
// action from each, as a real panel's handlers would (re-entrant calls).
#include <ostream>

#include "platform/Function.h"
#include "ui/UIManager.h"
#include "ui/UIPanelBehaviour.h"

namespace bv::test {

class PanelProbe : public UIPanelBehaviour {
  public:
    int enables = 0;
    int disables = 0;
    int backs = 0;
    EnumUI idSeenOnFirstEnable = static_cast<EnumUI>(-1);
    Function<void()> onEnable, onDisable, onBack;  // run after counting

    void OnBackButtonPressed() override {
        ++backs;
        if (onBack) {
            onBack();
        } else {
            UIPanelBehaviour::OnBackButtonPressed();
        }
    }

  protected:
    void OnEnableUIPanel() override {
        if (enables++ == 0) {
            idSeenOnFirstEnable = enumUI;
        }
        if (onEnable) {
            onEnable();
        }
    }
    void OnDisableUIPanel() override {
        ++disables;
        if (onDisable) {
            onDisable();
        }
    }
};

}  // namespace bv::test

namespace bv {

// Readable lists in failure messages.
inline void PrintTo(const UIManager::PanelEntry& e, std::ostream* os) {
    *os << ToString(e.id) << ' ' << ToString(e.state);
}

}  // namespace bv
