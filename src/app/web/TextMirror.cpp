/*
 * Turns a text box's new content into backspaces and typed text, by keeping the start it shares
 * with the text last seen.
 */
#include "app/web/TextMirror.h"

#include "platform/text/Utf8.h"

namespace bv {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

TextMirror::Edit TextMirror::Change(std::string_view boxText) {
    std::size_t same = 0;
    while (same < _shown.size() && same < boxText.size() && _shown[same] == boxText[same]) {
        ++same;
    }
    // Back to the start of the character the texts part in.
    while (same > 0 && ((same < _shown.size() && IsContinuation(_shown[same])) ||
                        (same < boxText.size() && IsContinuation(boxText[same])))) {
        --same;
    }
    Edit edit;
    // Counted in characters, not bytes: "cat" becoming "cart" shares "ca", giving one backspace
    // and "rt" typed.
    edit.backspaces = static_cast<int>(utf8::Count(std::string_view(_shown).substr(same)));
    edit.typed.assign(boxText.substr(same));
    _shown.assign(boxText);
    return edit;
}

}  // namespace bv
