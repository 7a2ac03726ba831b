#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace bv {

// A control that runs its onClick listeners when tapped while interactable.
class Button final : public Selectable {
  public:
    UIEvent<> onClick;

  private:
    void OnClick(UISystem&) override { onClick.Invoke(); }
};

}  // namespace bv
