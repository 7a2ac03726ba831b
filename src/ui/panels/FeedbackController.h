#pragma once
#include "ui/UIPanelBehaviour.h"

namespace bv {

class GameObject;
class InputField;

// The feedback form: three fields, the overlay shown while sending.
class FeedbackController : public UIPanelBehaviour {
  public:
    InputField* nameTextField = nullptr;
    InputField* scoreTextField = nullptr;
    InputField* ideaTextField = nullptr;
    GameObject* submittingOverlay = nullptr;  // inactive in the template

  protected:
    void OnEnableUIPanel() override {}
    void OnDisableUIPanel() override {}
};

}  // namespace bv
