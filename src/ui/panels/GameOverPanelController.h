#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

class Text;

// The end of a run without a continue.
class GameOverPanelController : public UIPanelBehaviour {
  public:
    Text* scoreText = nullptr;  // the score of the run that ended

  protected:
    void OnEnableUIPanel() override {}
    void OnDisableUIPanel() override {}
};

}  // namespace bv
