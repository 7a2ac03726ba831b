#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunBrevanto.h"

using bv::test::RunScript;
using bv::test::TempDir;

// Plain http would carry what players type in the clear: the program takes
// it only for this machine (local test servers), and refuses anything else
// as a usage error before it starts a game or touches the saved data.
TEST(FeedbackUrlOption, PlainHttpIsAcceptedOnlyForThisMachine) {
    struct Case {
        const char* url;
        int status;
        const char* says;  // part of the message on a refusal
    };
    const Case cases[] = {
        {"https://feedback.example.com/survey.php", 0, ""},
        {"http://127.0.0.1:8080/survey.php", 0, ""},
        {"http://localhost/survey.php", 0, ""},
        {"http://[::1]:8080/survey.php", 0, ""},
        {"http://feedback.example.com/survey.php", 2, "https://"},
        {"http://127.0.0.1@feedback.example.com/survey.php", 2, "https://"},
        {"ftp://127.0.0.1/survey.php", 2, "https://"},
        {"not a url", 2, "not a valid URL"},
        {"", 2, "empty"},
    };
    TempDir data;
    for (const Case& c : cases) {
        const auto r = RunScript("", data.path(), {"--feedback-url", c.url});
        EXPECT_EQ(r.status, c.status) << c.url << ": " << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("--feedback-url"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << c.url << ": " << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
}

TEST(FeedbackUrlOption, ARefusedUrlStopsTheScriptedPlayerBeforeItOpensTheStore) {
    TempDir data;
    const std::string folder = data.path() + "/saves";
    const auto r =
        RunScript("wait 1\n", folder, {"--feedback-url", "http://feedback.example.com/survey.php"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder));
}
