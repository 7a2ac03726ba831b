#include <gtest/gtest.h>

#include "app/Script.h"

using bv::ParseScript;
using K = bv::ScriptCommand::Kind;

TEST(ScriptParser, ParsesEveryCommandAndSkipsCommentsAndBlanks) {
    const auto r = ParseScript(
        "# a comment\n"
        "\n"
        "wait 1.5\n"
        "tap\n"
        "click Play\n"
        "type Idea  two spaces & = + % \"q\"\n"
        "key back\n"
        "online off\n"
        "ads fill on\n"
        "ads latency 0.25\n"
        "ad watch\n"
        "ad close\n"
        "dump\r\n");
    ASSERT_EQ(r.errorLine, 0) << r.error;
    ASSERT_EQ(r.commands.size(), 11u);
    EXPECT_EQ(r.commands[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(r.commands[0].seconds, 1.5);
    EXPECT_EQ(r.commands[0].line, 3);
    EXPECT_EQ(r.commands[2].name, "Play");
    EXPECT_EQ(r.commands[3].name, "Idea");
    EXPECT_EQ(r.commands[3].text, " two spaces & = + % \"q\"");
    EXPECT_EQ(r.commands[5].kind, K::Online);
    EXPECT_FALSE(r.commands[5].flag);
    EXPECT_DOUBLE_EQ(r.commands[7].seconds, 0.25);
    EXPECT_EQ(r.commands[10].kind, K::Dump);
    EXPECT_EQ(r.commands[10].line, 13);
}

TEST(ScriptParser, BadLinesNameTheirLine) {
    struct Case {
        const char* script;
        int line;
    };
    const Case cases[] = {
        {"jump\n", 1},           {"wait\n", 1},         {"wait -1\n", 1},
        {"wait 1s\n", 1},        {"wait nan\n", 1},     {"wait inf\n", 1},
        {"tap\ntap twice\n", 2}, {"# c\nclick\n", 2},   {"click two words\n", 1},
        {"key enter\n", 1},      {"online maybe\n", 1}, {"ads fill\n", 1},
        {"ads latency x\n", 1},  {"ads\n", 1},          {"ad skip\n", 1},
        {"dump now\n", 1},       {"type\n", 1},
    };
    for (const Case& c : cases) {
        const auto r = ParseScript(c.script);
        EXPECT_EQ(r.errorLine, c.line) << c.script;
        EXPECT_FALSE(r.error.empty()) << c.script;
        EXPECT_TRUE(r.commands.empty()) << c.script;
    }
}

TEST(ScriptParser, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    for (const char* s : {"", "\n\n", "# only\n   \n#x"}) {
        const auto r = ParseScript(s);
        EXPECT_EQ(r.errorLine, 0);
        EXPECT_TRUE(r.commands.empty());
    }
}
