#pragma once
#include <string>

#include "ui/UIPanelBehaviour.h"

namespace bv {

class Text;

// What the two panels that end a run share (the game-over and the
// level-complete panel): the run's score shown on every activation, an
// address button, and the rule for their one action. Neither flushes itself:
// the action starts the run controller's reset, which hides the panel behind
// its fade, so the panel stays Rendering through the fade.
class RunEndPanelBehaviour : public UIPanelBehaviour {
  public:
    Text* scoreText = nullptr;  // the score of the run that ended

    // A screenshot with a challenge, to the share sheet.
    void Share();
    void ButtonOpenUrl(const std::string& url);
    // The run that just ended, played back from its start.
    void WatchReplay();

  protected:
    void OnEnableUIPanel() override;
    void OnDisableUIPanel() override {}

    // Whether the panel's action may run now: while the panel is showing and
    // no reset has begun. A second tap or the back key during the fade then
    // does nothing at all, its button sound included.
    bool CanAct() const;
};

}  // namespace bv
