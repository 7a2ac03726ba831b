#pragma once
#include <string>
#include <string_view>

namespace bv {

// The page's own text box stands in for the game's focused field (so that a
// phone shows its keyboard, with its input methods, autocorrection and paste
// menu). What the player does there reaches the game as the edits a player
// at the end of the text makes: Backspace back to where the two texts part,
// then the rest typed. The game's field stays the one that decides (its
// character limit, the characters it drops): after each frame the box is
// given the field's text again where the two differ.
class TextMirror {
  public:
    struct Edit {
        int backspaces = 0;  // code points removed from the end
        std::string typed;   // then appended
    };

    // The field just took the focus, or the game changed its text.
    void Reset(std::string_view fieldText) { _shown.assign(fieldText); }
    const std::string& shown() const { return _shown; }

    // The box now holds `boxText`: the edit that brings the field there.
    // Whole code points only: a change inside a multi-byte character
    // replaces that character.
    Edit Change(std::string_view boxText);

  private:
    std::string _shown;
};

}  // namespace bv
