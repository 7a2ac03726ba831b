#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

class RectTransform;
class Text;

// The continue offer after a crash: watch a rewarded advert to go on, or
// decline. The decline button is inactive in the template and appears 2 s
// (game time) into each showing, its caption fading in over 1 s.
class ContinuePanelController : public UIPanelBehaviour {
  public:
    RectTransform* noThanksButton = nullptr;
    Text* noThanksText = nullptr;  // the decline button's caption

    // The offer taken: the run controller shows the advert and acts on it.
    void ButtonContinue();
    // The decline button: the game-over panel, with the button sound.
    void Cancel();
    // Declines without a sound.
    void OnBackButtonPressed() override;

    static constexpr float DeclineDelay = 2.0f;
    static constexpr float DeclineFadeSeconds = 1.0f;

  protected:
    void OnEnableUIPanel() override;
    // Also cancels the pending appearance of the decline button, so every
    // showing starts with it hidden and waits its full delay.
    void OnDisableUIPanel() override;

  private:
    void ShowDeclineButton();
    void Decline(bool withSound);

    int _declineTweenId = 0;
    int _declineFadeTweenId = 0;
};

}  // namespace bv
