#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace bv {

class RectTransform;
class UISystem;

// Base of the controls that react to taps (Button, Toggle, InputField). A
// control is named after its object: that name is how scripts and tests press
// it (UISystem::ClickByName), so panel templates keep names stable. Its tap
// area is its own rectangle plus the raycast-target graphics below it that
// have no control of their own (a button's caption, icon).
class Selectable : public Component {
  public:
    bool interactable = true;

    const std::string& name() const;
    RectTransform* rectTransform();

  protected:
    // Registers with the object's RectTransform (adding one if it has none).
    // Subclasses that override Awake call this first.
    void Awake() override;

  private:
    friend class UISystem;
    // A tap reached this control (already checked interactable).
    virtual void OnClick(UISystem& ui) = 0;
};

}  // namespace bv
