#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

// The pause screen over the HUD: resume, home and settings.
class PausePanelController : public UIPanelBehaviour {
  protected:
    void OnEnableUIPanel() override {}
    void OnDisableUIPanel() override {}
};

}  // namespace bv
