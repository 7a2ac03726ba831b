#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

class Text;

// Shown after the finish line; its button banks the score and moves on.
class LevelCompletePanel : public UIPanelBehaviour {
  public:
    Text* scoreText = nullptr;  // the score of the completed run

  protected:
    void OnEnableUIPanel() override {}
    void OnDisableUIPanel() override {}
};

}  // namespace bv
