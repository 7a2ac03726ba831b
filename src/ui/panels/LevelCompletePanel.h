#pragma once
#include "ui/panels/RunEndPanelBehaviour.h"

namespace bv {

// Shown after the finish line; its button banks the score and moves on.
class LevelCompletePanel : public RunEndPanelBehaviour {
  public:
    // Banks the score, resets to the menu and prepares the next level.
    void LoadMainMenu();
    void OnBackButtonPressed() override { LoadMainMenu(); }
};

}  // namespace bv
