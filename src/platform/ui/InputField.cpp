#include "platform/ui/InputField.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Utf8.h"

namespace bv {

void InputField::Awake() {
    Selectable::Awake();
    ShowText();
}

bool InputField::Assign(std::string_view text) {
    if (characterLimit > 0) {
        text = utf8::Prefix(text, static_cast<std::size_t>(characterLimit));
    }
    if (text == _text) {
        return false;
    }
    _text.assign(text);
    ShowText();
    return true;
}

void InputField::SetText(std::string_view text) {
    if (Assign(text)) {
        onValueChanged.Invoke(_text);
    }
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    Assign(text);
}

void InputField::ShowText() {
    if (textComponent) {
        textComponent->text = _text;
    }
    if (placeholder) {
        placeholder->SetEnabled(_text.empty());
    }
}

void InputField::ActivateInputField() {
    if (UISystem* ui = UISystem::Current()) {
        ui->Focus(this);
    } else {
        _focused = true;
    }
}

void InputField::DeactivateInputField() {
    if (!_focused) {
        return;
    }
    _focused = false;
    if (UISystem* ui = UISystem::Current(); ui && ui->focusedField() == this) {
        ui->Focus(nullptr);
    }
    onEndEdit.Invoke(_text);
}

void InputField::AppendText(std::string_view typed) {
    if (!_focused || typed.empty()) {
        return;
    }
    std::string next = _text;
    next.append(typed);
    SetText(next);
}

void InputField::Backspace() {
    if (!_focused || _text.empty()) {
        return;
    }
    const std::string shorter = _text.substr(0, utf8::LastStart(_text));
    SetText(shorter);
}

void InputField::OnDisable() {
    // A hidden field keeps its text but no longer takes typing.
    if (_focused) {
        DeactivateInputField();
    }
}

void InputField::OnClick(UISystem& ui) {
    ui.Focus(this);
}

}  // namespace bv
