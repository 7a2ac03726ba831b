#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

class RectTransform;
class Text;

// The HUD of a run: score, run clock and the full-screen jump area. The
// template sets the labels; the run logic fills them in.
class GamePanelController : public UIPanelBehaviour {
  public:
    Text* scoreText = nullptr;
    RectTransform* scoreTextRect = nullptr;  // scaled for the pop on every point
    Text* timeText = nullptr;

  private:
    bool _isCountRunning = false;
    float _time = 0;  // seconds within the current minute
    int _minutes = 0;

  protected:
    void OnEnableUIPanel() override {}
    void OnDisableUIPanel() override {}
};

}  // namespace bv
