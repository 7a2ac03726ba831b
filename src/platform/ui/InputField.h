#pragma once
#include <string>
#include <string_view>

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace bv {

class Graphic;
class Text;

// A one-line text entry. A tap focuses it; typed text arrives through
// AppendText/Backspace while it is focused (the desktop backend forwards key
// input there); a tap elsewhere, DeactivateInputField or deactivating the
// object ends the edit. onValueChanged hears every change of the text,
// onEndEdit the text when an edit ends. The text never holds more than
// characterLimit code points (0 = no limit). `textComponent` shows the text;
// `placeholder` shows while it is empty.
class InputField final : public Selectable {
  public:
    const std::string& text() const { return _text; }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    int characterLimit = 0;

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;

    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Typing: only while focused.
    void AppendText(std::string_view typed);
    void Backspace();

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    friend class UISystem;
    void OnClick(UISystem& ui) override;
    bool Assign(std::string_view text);  // true when the text changed
    void ShowText();

    std::string _text;
    bool _focused = false;
};

}  // namespace bv
