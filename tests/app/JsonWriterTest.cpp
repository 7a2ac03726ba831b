#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/headless/Json.h"
#include "support/Utf8Check.h"

TEST(JsonWriter, NestsAndSeparates) {
    bv::JsonWriter w;
    w.BeginObject().Key("a").Int(1).Key("b").BeginArray().Bool(true).Null().Number(0.5).EndArray();
    w.Key("c").BeginObject().Key("d").String("x").EndObject().EndObject();
    EXPECT_EQ(w.str(), R"({"a":1,"b":[true,null,0.5],"c":{"d":"x"}})");
}

TEST(JsonWriter, EscapesAndNonFinite) {
    bv::JsonWriter w;
    w.BeginArray().String("q\"b\\n\n\t\x01\xc3\xa9").Number(std::nan("")).Number(6.34f).EndArray();
    EXPECT_EQ(w.str(), "[\"q\\\"b\\\\n\\n\\t\\u0001\xc3\xa9\",null,6.34]");
}

// Whatever a string held (a stored value written by another program, a
// damaged file), the output is valid UTF-8 with no control character left
// raw: bytes that are no part of a valid sequence become U+FFFD, one each,
// and valid text is kept as it is.
TEST(JsonWriter, StringsComeOutAsValidUtf8WithControlsEscaped) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"\xff", fffd},
        {"a\x80z", "a" + fffd + "z"},
        {"\xc3", fffd},                                   // cut short at the end
        {"\xe2\x82", fffd + fffd},                        // cut short, two bytes
        {"\xc0\xaf", fffd + fffd},                        // an overlong '/'
        {"\xed\xa0\x80", fffd + fffd + fffd},             // a surrogate
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
        {"\xc2\x9b[2J", "\\u009b[2J"},                    // C1 CSI
        {"\x1b[31m\x7f", "\\u001b[31m\\u007f"},
        {"\xc2\xa0\xe6\x9d\xb1\xf0\x9f\x8e\xae", "\xc2\xa0\xe6\x9d\xb1\xf0\x9f\x8e\xae"},
    };
    for (const Case& c : cases) {
        bv::JsonWriter w;
        w.BeginObject().Key(c.in).String(c.in).EndObject();
        EXPECT_EQ(w.str(), "{\"" + c.out + "\":\"" + c.out + "\"}");
        EXPECT_TRUE(bv::test::IsValidUtf8(w.str())) << w.str();
        EXPECT_TRUE(bv::test::HasNoControls(w.str())) << w.str();
    }
}
