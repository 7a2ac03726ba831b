#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace bv {

class Graphic;
class Text;

// A text entry. A tap focuses it; typed text arrives through
// AppendText/Paste/Backspace while it is focused (UISystem hands it the
// player's edits of the frame); a tap elsewhere, DeactivateInputField or
// deactivating the object ends the edit. onValueChanged hears every change of
// the text, onEndEdit the text when an edit ends. The text never holds more
// than characterLimit code points (0 = no limit) and no control characters.
//
// `textComponent` shows the text: on one line, scrolled so that its end (where
// typing goes) stays in view, or with multiLine broken into lines that fit its
// width, the last lines in view. `placeholder` shows while the text is empty.
// `caret`, a graphic on its own object under the text's object, marks the end
// of the text while the field is focused, blinking in unscaled time (so it
// blinks in a paused game too) and steady for a moment after each change.
class InputField final : public Selectable {
  public:
    // Half a blink: shown this long, then hidden this long.
    static constexpr std::int64_t kCaretBlinkNanos = 530'000'000;
    static constexpr float kCaretWidth = 4;
    static constexpr float kCaretGap = 3;  // between the text and the caret

    const std::string& text() const { return _text; }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    int characterLimit = 0;
    bool multiLine = false;

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    Graphic* caret = nullptr;

    bool IsFocused() const { return _focused; }
    void DeactivateInputField();
    // Typing: only while focused. Line breaks and tabs become spaces; other
    // control characters are dropped.
    void AppendText(std::string_view typed);
    void Paste(std::string_view pasted) { AppendText(pasted); }
    // Removes the last code point, never part of one.
    void Backspace();

    // Whether the caret is drawn this frame.
    bool caretShown() const;

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    friend class UISystem;
    void OnClick(UISystem& ui) override;
    bool Assign(std::string_view text);  // true when the text changed
    void ShowText();
    void PlaceCaret(std::string_view shown);
    void SetFocused(bool focused);

    std::string _text;
    bool _focused = false;
    std::int64_t _caretSince = 0;  // unscaled time the blink started from
};

}  // namespace bv
