// What the program prints of outside text (stored values, paths, script
// lines, addresses): valid UTF-8, with nothing a terminal would act on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/OpenStore.h"
#include "support/RunBrevanto.h"
#include "support/Utf8Check.h"

using bv::test::IsValidUtf8;
using bv::test::RunBrevanto;
using bv::test::RunScript;
using bv::test::TempDir;

namespace {

// Every line valid UTF-8 with no control byte (the line breaks aside).
void ExpectClean(const std::string& text, const std::string& what) {
    EXPECT_TRUE(IsValidUtf8(text)) << what << ": " << text;
    std::string withoutBreaks = text;
    std::erase(withoutBreaks, '\n');
    EXPECT_TRUE(bv::test::HasNoControls(withoutBreaks)) << what << ": " << text;
}

}  // namespace

// A stored text that is not UTF-8 and holds terminal escapes (written by
// another program, or damaged): the dump is still valid JSON text.
TEST(OutputHygiene, TheDumpIsValidUtf8WhateverTheStoreHolds) {
    TempDir data;
    bv::OpenStore(data.path())->SetString("note", "\xff\xfe bad \xc2\x9b[2J \x1b[31mred");
    const auto r = RunScript("wait 1\ndump\n", data.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectClean(r.out, "stdout");
    EXPECT_NE(r.out.find("\"note\":\"\xEF\xBF\xBD\xEF\xBF\xBD bad \\u009b[2J \\u001b[31mred\""),
              std::string::npos)
        << r.out;
}

// Outside text inside log lines and error messages reads as escapes: a data
// folder's name in the share's log line, a control name in a script error,
// an address with a line break in a usage error.
TEST(OutputHygiene, LogLinesAndErrorsShowOutsideTextEscaped) {
    TempDir root;
    const std::string folder = root.path() + "/saves\x1b[31m\x07";
    auto r = RunScript("wait 1\nclick Share\nwait 2\n", folder);
    EXPECT_EQ(r.status, 0) << r.err;
    ExpectClean(r.out, "log lines");
    EXPECT_NE(r.out.find("saves\\x1b[31m\\x07/screenshot.png"), std::string::npos) << r.out;

    r = RunScript("wait 1\nclick \x1b[2JPlay\n", folder);
    EXPECT_EQ(r.status, 1);
    ExpectClean(r.err, "script error");
    EXPECT_NE(r.err.find("click \\x1b[2JPlay"), std::string::npos) << r.err;

    r = RunScript("wait 1\n", folder,
                  {"--feedback-url", "https://feedback.example.com/\r\nX-Injected: 1"});
    EXPECT_EQ(r.status, 2);
    ExpectClean(r.err, "usage error");
    EXPECT_NE(r.err.find("https://feedback.example.com/\\r\\nX-Injected: 1"), std::string::npos)
        << r.err;

    r = RunBrevanto({"--bogus\x1b[2J"});
    EXPECT_EQ(r.status, 2);
    ExpectClean(r.err, "unknown option");
    EXPECT_NE(r.err.find("--bogus\\x1b[2J"), std::string::npos) << r.err;
}
