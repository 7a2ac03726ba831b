#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

class Toggle;

// The settings screen: two toggles that mirror the audio manager's switches.
// It keeps no state of its own; the manager stores the switches. Its toggle
// listeners exist exactly while the panel is active, so a hidden panel never
// reacts and a shown one never reacts twice.
class SettingsPanelController : public UIPanelBehaviour {
  public:
    Toggle* sfxToggle = nullptr;
    Toggle* musicToggle = nullptr;

    // The close button. Acts once per showing: a second tap while the panel
    // leaves would otherwise close the panel under it.
    void ButtonClosePanel();
    // Toggle listeners. The value a toggle passes is ignored: the switch is
    // inverted and the toggle set to the result, so the two never disagree.
    void ToggleSfx(bool e);
    void ToggleMusic(bool e);

  protected:
    void OnEnableUIPanel() override;
    void OnDisableUIPanel() override;

  private:
    int _sfxListenerId = 0;
    int _musicListenerId = 0;
};

}  // namespace bv
