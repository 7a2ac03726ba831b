#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

class RectTransform;
class Text;

// The continue offer after a crash; its decline button is inactive in the
// template and appears after a delay.
class ContinuePanelController : public UIPanelBehaviour {
  public:
    RectTransform* noThanksButton = nullptr;
    Text* noThanksText = nullptr;  // the decline button's caption

  protected:
    void OnEnableUIPanel() override {}
    void OnDisableUIPanel() override {}
};

}  // namespace bv
