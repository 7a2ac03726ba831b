#include "app/web/TextMirror.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(TextMirror, TheBoxsChangeReachesTheFieldAsBackspacesThenTyping) {
    struct Case {
        const char* before;
        const char* after;
        int backspaces;
        const char* typed;
    };
    const Case cases[] = {
        {"", "a", 0, "a"},
        {"ab", "abc", 0, "c"},
        {"abc", "ab", 1, ""},
        {"abc", "", 3, ""},
        {"helo", "hello", 1, "lo"},                         // a correction inside the word
        {"teh", "the ", 2, "he "},                          // autocorrect replaces a word
        {"caf", "caf\xc3\xa9", 0, "\xc3\xa9"},              // composed é
        {"caf\xc3\xa9", "caf\xc3\xa8", 1, "\xc3\xa8"},      // é -> è: same first byte
        {"\xf0\x9f\x99\x82", "", 1, ""},                    // one emoji is one backspace
        {"x\xc3\xa9y", "x\xc3\xa9y pasted", 0, " pasted"},  // a paste at the end
        {"same", "same", 0, ""},
    };
    for (const Case& c : cases) {
        TextMirror mirror;
        mirror.Reset(c.before);
        const TextMirror::Edit edit = mirror.Change(c.after);
        EXPECT_EQ(edit.backspaces, c.backspaces) << c.before << " -> " << c.after;
        EXPECT_EQ(edit.typed, c.typed) << c.before << " -> " << c.after;
        EXPECT_EQ(mirror.shown(), c.after);
    }
}

TEST(TextMirror, ChangesFollowEachOtherFromWhatTheBoxLastHeld) {
    TextMirror mirror;
    mirror.Reset("");
    EXPECT_EQ(mirror.Change("H").typed, "H");
    EXPECT_EQ(mirror.Change("Hi").typed, "i");
    // The game cut the text (its character limit): the box is given the
    // field's text again, and the next change counts from there.
    mirror.Reset("H");
    const TextMirror::Edit edit = mirror.Change("Ho");
    EXPECT_EQ(edit.backspaces, 0);
    EXPECT_EQ(edit.typed, "o");
}

}  // namespace
}  // namespace bv
