#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

// The pause screen over the HUD (which paused the game: time scale 0, audio
// paused): resume, home and settings.
class PausePanelController : public UIPanelBehaviour {
  public:
    void ButtonResumeGame();
    // Back to the menu: the run is reset behind the fade.
    void ButtonLoadHome();
    void ButtonOpenSettings();
    // The same as resuming.
    void OnBackButtonPressed() override { ButtonResumeGame(); }

  protected:
    void OnEnableUIPanel() override {}
    void OnDisableUIPanel() override {}
};

}  // namespace bv
