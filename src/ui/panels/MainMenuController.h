#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

class RectTransform;
class Text;

// The start screen: level caption, coin total and the pulsing play label.
class MainMenuController : public UIPanelBehaviour {
  public:
    RectTransform* playTextRect = nullptr;
    Text* coinText = nullptr;
    Text* levelText = nullptr;

  private:
    int _playRectTweenId = 0;

  protected:
    void OnEnableUIPanel() override {}
    void OnDisableUIPanel() override {}
};

}  // namespace bv
