#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

class Text;

// The alert box: a message and one button. It shows the texts that
// UIManager::ShowAlertDialogue stored just before rendering it; an alert
// raised while one is showing does not change the texts on screen.
class AlertPanelController : public UIPanelBehaviour {
  public:
    Text* alertText = nullptr;
    Text* buttonText = nullptr;

    // The button: closes the alert (once: a second tap during the leave
    // animation would close the panel under it).
    void ButtonOk();

  protected:
    void OnEnableUIPanel() override;
    void OnDisableUIPanel() override {}
};

}  // namespace bv
