#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace bv {

class Graphic;

// An on/off switch. A tap flips it; SetIsOn notifies onValueChanged with the
// new value only when the value actually changes. `graphic` (the check mark)
// is shown exactly while the toggle is on.
class Toggle final : public Selectable {
  public:
    bool isOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    UIEvent<bool> onValueChanged;
    Graphic* graphic = nullptr;

  protected:
    void Awake() override;

  private:
    void OnClick(UISystem&) override { SetIsOn(!_isOn); }
    void ShowGraphic();
    bool _isOn = true;
};

}  // namespace bv
