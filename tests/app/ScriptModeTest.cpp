#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/RunBrevanto.h"

using bv::test::RunBrevanto;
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

// A path that is no script file: an endless stream stops at the line bound
// (a program that read it whole would fill the memory, and with it the
// machine), a folder is named as one. Neither runs the game.
TEST(ScriptMode, AnEndlessStreamOrAFolderFailsWithAMessage) {
    TempDir data;
    // Without the sanitizers' own huge reservations, the address space is
    // bounded too, so a program that tried to hold the stream would fail
    // fast instead of taking the machine's memory.
    std::vector<std::string> launcher;
#if !defined(__SANITIZE_ADDRESS__)
    if (::access("/usr/bin/prlimit", X_OK) == 0) {
        launcher = {"/usr/bin/prlimit", "--as=2147483648", "--"};
    }
#endif
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {"/dev/zero", "script line 1: the line is longer than"},
        {data.path(), "it is a folder"},
    };
    for (const Case& c : cases) {
        const auto r =
            RunBrevanto({"--headless", "--script", c.path, "--data-dir", data.path()}, launcher);
        EXPECT_EQ(r.status, 1) << c.path << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.path << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.path << ": the game ran: " << r.out;
    }
}
