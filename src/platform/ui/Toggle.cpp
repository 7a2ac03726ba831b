/*
 * Keeps a switch's state, check graphic and listeners in step.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace bv {

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) {
        return;
    }
    // State and graphic change before the event runs, so listeners already see the new value.
    _isOn = on;
    ShowGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (graphic) {
        graphic->SetEnabled(_isOn);
    }
}

}  // namespace bv
