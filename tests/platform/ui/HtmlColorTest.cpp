/*
 * Runs tables of accepted and rejected strings through ParseHtmlColor, checking the channels it
 * writes, that a failure leaves the output alone, and that each rejection logs a warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "platform/ui/HtmlColor.h"

namespace bv {
namespace {

struct ValidCase {
    const char* text;
    Color expected;
};

TEST(ParseHtmlColor, AcceptsHexFormsAndCommonNames) {
    // Short forms double each digit, so #F80 reads as #FF8800, where 0x88 is 136. A fourth pair is
    // the alpha, 0x80 being 128; without one, alpha is 1.
    const ValidCase cases[] = {
        {"#FF8800", {1, 136 / 255.0f, 0, 1}},
        {"#ff8800", {1, 136 / 255.0f, 0, 1}},
        {"#F80", {1, 136 / 255.0f, 0, 1}},
        {"#00000000", {0, 0, 0, 0}},
        {"#11223380", {17 / 255.0f, 34 / 255.0f, 51 / 255.0f, 128 / 255.0f}},
        {"red", {1, 0, 0, 1}},
        {"RED", {1, 0, 0, 1}},
        {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"orange", {1, 165 / 255.0f, 0, 1}},
        {"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1}},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts outside 0..1, so a channel left unwritten cannot match its expected value.
        Color out{9, 9, 9, 9};
        ASSERT_TRUE(ParseHtmlColor(c.text, out));
        EXPECT_FLOAT_EQ(out.r, c.expected.r);
        EXPECT_FLOAT_EQ(out.g, c.expected.g);
        EXPECT_FLOAT_EQ(out.b, c.expected.b);
        EXPECT_FLOAT_EQ(out.a, c.expected.a);
    }
}

TEST(ParseHtmlColor, RejectsEverythingElseLeavingTheColourAndLoggingTheText) {
    std::vector<std::string> warnings;
    const int id = Log::AddCallback([&](LogKind kind, std::string_view m) {
        if (kind == LogKind::Warning) {
            warnings.emplace_back(m);
        }
    });
    const char* bad[] = {"",      "#",          "FF8800",   "#FF880",   "#FF88001",
                         "#F80A", "#GG0000",    " #FF8800", "#FF8800 ", "#red",
                         "redd",  "rgb(1,0,0)", "#-12345",  "#FF 800"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Color out{0.25f, 0.5f, 0.75f, 1};
        EXPECT_FALSE(ParseHtmlColor(text, out));
        EXPECT_EQ(out, (Color{0.25f, 0.5f, 0.75f, 1}));
    }
    // The callback refers to the local vector, so it must be gone before the test returns.
    Log::RemoveCallback(id);
    // Warnings arrive in table order, so index 2 belongs to the third string, which lacks its
    // leading #.
    ASSERT_EQ(warnings.size(), std::size(bad));
    EXPECT_EQ(warnings[2], "Not an HTML colour: \"FF8800\"");
}

}  // namespace
}  // namespace bv
