#pragma once
#include "ui/panels/RunEndPanelBehaviour.h"

namespace bv {

// The end of a run without a continue.
class GameOverPanelController : public RunEndPanelBehaviour {
  public:
    // Back to the menu on the same level, behind the reset's fade.
    void RestartGame();
    void OnBackButtonPressed() override { RestartGame(); }
};

}  // namespace bv
