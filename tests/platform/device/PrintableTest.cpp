#include "platform/device/Printable.h"

#include <gtest/gtest.h>

#include <string>

#include "support/Utf8Check.h"

// Outside text shown on a terminal: readable UTF-8 stays, anything a
// terminal would act on or a decoder would choke on reads as an escape.
TEST(Printable, EscapesControlsAndBytesThatAreNotUtf8) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain text, ß 東京 🎮", "plain text, ß 東京 🎮"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"del\x7f", "del\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},  // C1 CSI, valid UTF-8
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xe2\x82", "\\xe2\\x82"},           // cut short
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) {
        const std::string shown = bv::Printable(c.in);
        EXPECT_EQ(shown, c.out);
        EXPECT_TRUE(bv::test::IsValidUtf8(shown)) << shown;
        EXPECT_TRUE(bv::test::HasNoControls(shown)) << shown;
    }
}
