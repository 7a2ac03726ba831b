#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace bv {

enum class Key { Back, Space, Zero };

// One editing action for the text field that has the typing focus, in the
// order the player made them: typed text (UTF-8), a pasted text, Backspace,
// or a move to the next field (Tab, Enter).
struct TextEdit {
    enum class Kind : unsigned char { Type, Paste, Backspace, Next };
    Kind kind = Kind::Type;
    std::string_view text;  // Type and Paste; valid during the frame only
};

// Input gathered by the backend for the coming frame; consumed during it.
class Input {
  public:
    static bool GetKeyDown(Key key);

    // Backend side: queue input for the next frame.
    void PressKey(Key key);
    void Tap(Vec2 screenPoint);
    void TypeText(std::string_view utf8);
    void Paste(std::string_view utf8);
    void PressBackspace();
    void PressNextField();
    void BeginFrame();  // makes the queued input current
    // Forgets this frame's key presses before the game reads them: something
    // that covers the whole game (a full-screen advert) took them.
    void ClearKeys();
    bool KeyDown(Key key) const { return _down[static_cast<int>(key)]; }
    const std::vector<Vec2>& taps() const { return _taps; }
    const std::vector<TextEdit>& textEdits() const { return _edits; }

    // Whether a text field wants typing, and where it is on screen (pixels):
    // the UI sets it as the focus moves, the backend reads it after each frame
    // to start or stop the platform's text input (an on-screen keyboard, an
    // input method placed at the field). While it is on, Space and 0 type
    // characters: they are not the developer keys.
    void SetTextInput(bool wanted, Vec2 areaMin = {}, Vec2 areaMax = {});
    bool textInputWanted() const { return _textWanted; }
    Vec2 textInputAreaMin() const { return _textAreaMin; }
    Vec2 textInputAreaMax() const { return _textAreaMax; }

  private:
    void QueueEdit(TextEdit::Kind kind, std::string_view text);

    bool _queued[3] = {false, false, false};
    bool _down[3] = {false, false, false};
    std::vector<Vec2> _queuedTaps;
    std::vector<Vec2> _taps;
    // Edits keep offsets into their frame's text buffer until the frame
    // begins, when the views are pointed at it (the buffer may grow while
    // the backend queues).
    struct QueuedEdit {
        TextEdit::Kind kind;
        std::size_t begin, size;
    };
    std::vector<QueuedEdit> _queuedEdits;
    std::string _queuedText;
    std::vector<TextEdit> _edits;
    std::string _text;
    bool _textWanted = false;
    Vec2 _textAreaMin{0, 0};
    Vec2 _textAreaMax{0, 0};
};

}  // namespace bv
