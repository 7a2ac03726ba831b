/*
 * Collects input between frames and hands it over in one step: the queueing calls fill one set of
 * buffers, and BeginFrame moves it into the set the readers see. Anything queued after BeginFrame
 * therefore waits for the next frame.
 */
#include "platform/loop/Input.h"

#include "platform/loop/Engine.h"

namespace bv {

bool Input::GetKeyDown(Key key) {
    Engine* e = Engine::TryCurrent();
    return e && e->input().KeyDown(key);
}

void Input::PressKey(Key key) {
    // A player typing a space or a 0 into a field means the character, not a
    // jump or a screenshot.
    if (_textWanted && (key == Key::Space || key == Key::Zero)) {
        return;
    }
    // A flag, not a count: two presses before the same frame read as one.
    _queued[static_cast<int>(key)] = true;
}
void Input::Tap(Vec2 screenPoint) {
    _queuedTaps.push_back(screenPoint);
}

void Input::QueueEdit(TextEdit::Kind kind, std::string_view text) {
    // The offset is taken before the append: typing "ab" and then pasting "cd" queues (0, 2) and
    // (2, 2) over "abcd".
    _queuedEdits.push_back({kind, _queuedText.size(), text.size()});
    _queuedText.append(text);
}

void Input::TypeText(std::string_view utf8) {
    if (!utf8.empty()) {
        QueueEdit(TextEdit::Kind::Type, utf8);
    }
}

void Input::Paste(std::string_view utf8) {
    if (!utf8.empty()) {
        QueueEdit(TextEdit::Kind::Paste, utf8);
    }
}

void Input::PressBackspace() {
    QueueEdit(TextEdit::Kind::Backspace, {});
}

void Input::PressNextField() {
    QueueEdit(TextEdit::Kind::Next, {});
}

void Input::SetTextInput(bool wanted, Vec2 areaMin, Vec2 areaMax) {
    _textWanted = wanted;
    _textAreaMin = wanted ? areaMin : Vec2{0, 0};
    _textAreaMax = wanted ? areaMax : Vec2{0, 0};
}

void Input::BeginFrame() {
    for (int i = 0; i < 3; ++i) {
        _down[i] = _queued[i];
        _queued[i] = false;
    }
    _taps.swap(_queuedTaps);
    _queuedTaps.clear();  // keeps its capacity: no allocation per frame
    // The swap must come before the views are built, since they point into _text and last until
    // the next BeginFrame.
    _text.swap(_queuedText);
    _queuedText.clear();
    _edits.clear();
    for (const QueuedEdit& q : _queuedEdits) {
        _edits.push_back({q.kind, std::string_view(_text).substr(q.begin, q.size)});
    }
    _queuedEdits.clear();
}

void Input::ClearKeys() {
    for (bool& down : _down) {
        down = false;
    }
}

}  // namespace bv
