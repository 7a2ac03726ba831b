/*
 * Checks the script parser by feeding it literal script text and comparing the commands, or the
 * error and its line, that come back. A result's errorLine of 0 means success; otherwise it holds
 * the 1-based number of the bad line, error holds the message and the command list is empty. The
 * later tests go beyond parsing: one writes commands out and parses them again, another lays out
 * the usage text. No game runs here, so a click on a control is judged by its form alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/headless/Script.h"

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
    // This and the size check are ASSERTs because the lines below index into the commands, which
    // are empty after a failed parse.
    ASSERT_EQ(r.errorLine, 0) << r.error;
    ASSERT_EQ(r.commands.size(), 11u);
    EXPECT_EQ(r.commands[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(r.commands[0].seconds, 1.5);
    EXPECT_EQ(r.commands[0].line, 3);
    EXPECT_EQ(r.commands[2].name, "Play");
    EXPECT_EQ(r.commands[3].name, "Idea");
    // One blank after the control name is the separator; the second already belongs to the text.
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
    // The last script ends in a comment without a line end and has a line of blanks only; neither
    // counts as a command or an error.
    for (const char* s : {"", "\n\n", "# only\n   \n#x"}) {
        const auto r = ParseScript(s);
        EXPECT_EQ(r.errorLine, 0);
        EXPECT_TRUE(r.commands.empty());
    }
}

// The text of `type` is the rest of the line as written: blanks at its end
// are part of what the player types; only a CRLF line end's CR goes.
TEST(ScriptParser, TypeKeepsTheRestOfTheLineExactly) {
    struct Case {
        const char* line;
        const char* text;
    };
    // "type Name " with its separator is a valid empty text, whereas a bare "type" is an error.
    // The last case shows that leading blanks are skipped, a tab separates as well as a space, and
    // the final line needs no line end.
    const Case cases[] = {
        {"type Idea trailing  \n", "trailing  "},
        {"type Idea tab\t\n", "tab\t"},
        {"type Idea  both \t \r\n", " both \t "},
        {"type Name \n", ""},
        {"type Name  \n", " "},
        {"  type\tName\tx y\t", "x y\t"},
    };
    for (const Case& c : cases) {
        const auto r = ParseScript(c.line);
        ASSERT_EQ(r.errorLine, 0) << c.line << ": " << r.error;
        ASSERT_EQ(r.commands.size(), 1u) << c.line;
        EXPECT_EQ(r.commands[0].text, c.text) << c.line;
    }
}

// A script past its bounds fails on the line that crosses them, before
// anything is kept: a line too long, or too many lines in all (blank lines
// count, or an endless stream of them would never end).
TEST(ScriptParser, BoundsFailOnTheLineThatCrossesThem) {
    // The words before the x's take 10 bytes, so this line is 10 bytes over the bound.
    const std::string longLine = "type Idea " + std::string(bv::kMaxScriptLineBytes, 'x') + "\n";
    auto r = ParseScript("wait 1\n" + longLine + "tap\n");
    EXPECT_EQ(r.errorLine, 2);
    EXPECT_NE(r.error.find("longer than"), std::string::npos) << r.error;
    EXPECT_TRUE(r.commands.empty());

    // The line end isn't counted: the bound's worth of blanks plus "\n" still passes as a blank
    // line.
    const std::string longest = std::string(bv::kMaxScriptLineBytes, ' ') + "\ntap\n";
    EXPECT_EQ(ParseScript(longest).errorLine, 0) << "a line of exactly the bound is fine";

    const std::size_t lines = bv::kMaxScriptBytes / 4;  // "tap\n" fills the bound exactly
    std::string many;
    for (std::size_t i = 0; i < lines; ++i) {
        many += "tap\n";
    }
    r = ParseScript(many);
    EXPECT_EQ(r.errorLine, 0) << r.error;
    EXPECT_EQ(r.commands.size(), lines);
    // One more line end crosses the total, and the error names the blank line it makes, the one
    // after the last tap.
    r = ParseScript(many + "\n");
    EXPECT_EQ(r.errorLine, static_cast<int>(lines) + 1);
    EXPECT_NE(r.error.find("script is longer than"), std::string::npos) << r.error;
    EXPECT_TRUE(r.commands.empty());
}

// What a player reads when a line is wrong: the command's words and what its
// argument needs, or the commands a group's first word may open.
TEST(ScriptParser, BadLinesSayWhatTheCommandNeeds) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The long row of zeros has the value 1 yet is refused, so being in range isn't enough for a
    // number. "back|space" is how the usage text writes a choice, not an argument to type.
    const Case cases[] = {
        {"jump", "unknown command 'jump'"},
        {"wait 86400.5", "wait needs seconds (a number from 0 to 86400)"},
        {"wait 0000000000000000000000000000000001",
         "wait needs seconds (a number from 0 to 86400)"},
        {"tap twice", "'tap' takes no argument"},
        {"dump now", "'dump' takes no argument"},
        {"click", "click needs one control name"},
        {"type", "type needs a control name and a text"},
        {"key enter", "key needs back, space or zero"},
        {"key back|space", "key needs back, space or zero"},
        {"online", "online needs on or off"},
        {"ads fill yes", "ads fill needs on or off"},
        {"ads latency -1", "ads latency needs seconds"},
        {"ads", "ads needs 'fill on|off' or 'latency S'"},
        {"ads tap", "ads needs 'fill on|off' or 'latency S'"},
        {"ad", "ad needs watch or close"},
        {"ad watch now", "ad needs watch or close"},
        {"fill on", "unknown command 'fill'"},
    };
    for (const Case& c : cases) {
        const auto r = ParseScript(c.line);
        EXPECT_EQ(r.errorLine, 1) << c.line;
        EXPECT_EQ(r.error, c.error) << c.line;
    }
}

TEST(ScriptParser, GroupedCommandsAllowBlanksBetweenTheirWords) {
    // 86400 itself is accepted, as the upper limit is inclusive.
    const auto r = ParseScript("ads \t latency   86400 \nad  close\t\n");
    ASSERT_EQ(r.errorLine, 0) << r.error;
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].kind, K::AdsLatency);
    EXPECT_DOUBLE_EQ(r.commands[0].seconds, 86400);
    EXPECT_EQ(r.commands[1].kind, K::AdClose);
}

// Every command of the language, written out, reads back as itself.
TEST(ScriptParser, WrittenCommandsParseBackToThemselves) {
    bv::ScriptCommand sample;
    sample.seconds = 0.1;  // no short decimal form in binary
    sample.flag = true;
    // The same name serves the key command too, which takes only back, space or zero, so an
    // arbitrary control name would fail to parse there.
    sample.name = "back";
    sample.text = " two  spaces ";
    // Looping over the command table brings a newly added command into this check by itself.
    for (const bv::ScriptCommandSpec& spec : bv::ScriptCommands()) {
        bv::ScriptCommand c = sample;
        c.kind = spec.kind;
        const std::string line = bv::WriteScriptCommand(c);
        const auto r = ParseScript(line);
        ASSERT_EQ(r.errorLine, 0) << line << ": " << r.error;
        ASSERT_EQ(r.commands.size(), 1u) << line;
        const bv::ScriptCommand& back = r.commands[0];
        EXPECT_EQ(back.kind, spec.kind) << line;
        if (spec.argument == bv::ScriptArgument::Seconds) {
            // Compared exactly, not with a tolerance: the writer must print enough digits for 0.1
            // to read back as the same double.
            EXPECT_EQ(back.seconds, sample.seconds) << line;
        }
        if (spec.argument == bv::ScriptArgument::ControlAndText) {
            EXPECT_EQ(back.text, sample.text) << line;
        }
        if (spec.argument != bv::ScriptArgument::None &&
            spec.argument != bv::ScriptArgument::Seconds &&
            spec.argument != bv::ScriptArgument::OnOff) {
            EXPECT_EQ(back.name, sample.name) << line;
        }
    }
}

TEST(ScriptParser, UsageListsEveryCommandWithinTheWidth) {
    // The first row is 66 characters wide; " | online on|off" would make it 82, so a new row
    // starts there.
    EXPECT_EQ(bv::ScriptUsage(80),
              "  wait S | tap | click NAME | type NAME TEXT | key back|space|zero\n"
              "  online on|off | ads fill on|off | ads latency S | ad watch | ad close | dump\n");
    // A command is never split to fit: "  click NAME" takes 12 characters and stands whole on its
    // row despite the width of 10.
    EXPECT_EQ(bv::ScriptUsage(10),
              "  wait S\n  tap\n  click NAME\n  type NAME TEXT\n"
              "  key back|space|zero\n  online on|off\n  ads fill on|off\n"
              "  ads latency S\n  ad watch\n  ad close\n  dump\n");
}
