#include <gtest/gtest.h>

#include "support/RunBrevanto.h"

using bv::test::RunScript;
using bv::test::TempDir;

TEST(ScriptMode, PrintsTimedLogLinesAndADumpAndExitsZero) {
    TempDir data;
    const auto r = RunScript("# start\nwait 2\ndump\n", data.path());
    ASSERT_EQ(r.status, 0) << r.err;
    bool sawInit = false, sawDump = false;
    for (const auto& line : r.Lines()) {
        if (line.find(" log Game manager initialized") != std::string::npos) {
            sawInit = true;
        }
        if (line.rfind("2.000 dump {", 0) == 0) {
            sawDump = true;
            EXPECT_NE(line.find("\"store\":{"), std::string::npos) << line;
            EXPECT_NE(line.find("\"_level\":1"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(sawInit) << r.out;
    EXPECT_TRUE(sawDump) << r.out;
}

TEST(ScriptMode, BadLinesStopTheRunNamingTheLine) {
    TempDir data;
    struct Case {
        const char* script;
        const char* needle;
    };
    const Case cases[] = {
        {"wait 1\nfly\n", "line 2"},
        {"wait 0.1\n\nclick NoSuchButton\n", "line 3"},
        {"ad watch\n", "line 1"},
        {"ad close\n", "line 1"},
    };
    for (const Case& c : cases) {
        const auto r = RunScript(c.script, data.path());
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.err.find(c.needle), std::string::npos) << c.script << " -> " << r.err;
    }
}

TEST(ScriptMode, MissingScriptFileFails) {
    const auto r = bv::test::RunBrevanto({"--headless", "--script", "/nonexistent/script.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read script"), std::string::npos);
}
