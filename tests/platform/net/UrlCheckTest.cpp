#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/UrlCheck.h"

namespace {

struct UrlCase {
    const char* url;
    bool accepted;
};

TEST(CheckFeedbackUrl, AcceptsHttpsAnywhereAndPlainHttpOnlyForThisMachine) {
    const std::vector<UrlCase> cases = {
        {"https://feedback.example.com/survey.php", true},
        {"HTTPS://Feedback.Example.COM/survey.php", true},
        {"https://203.0.113.9:8443/survey.php", true},
        {"http://127.0.0.1:8080/survey.php", true},
        {"http://127.45.6.7/", true},
        {"http://localhost:9000/survey.php", true},
        {"http://LocalHost/", true},
        {"http://[::1]:9000/survey.php", true},
        {"http://127.1/", true},           // the parser's short form of 127.0.0.1
        {"http://user@127.0.0.1/", true},  // credentials, but the host is loopback
        {"http://feedback.example.com/survey.php", false},
        {"http://10.0.0.1/survey.php", false},
        {"http://0.0.0.0/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.1@evil.example/", false},  // the host is evil.example
        {"http://localhost.evil.example/", false},
        {"http://localhost./", false},
        {"http://[::ffff:127.0.0.1]/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/survey.php", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"feedback.example.com/survey.php", false},
        {"https://", false},
        {" https://feedback.example.com/", false},
        {"https://feed back.example.com/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const bv::UrlCheck check = bv::CheckFeedbackUrl(c.url);
        EXPECT_EQ(check.ok, c.accepted) << c.url << ": " << check.error;
        EXPECT_EQ(check.error.empty(), c.accepted) << c.url;
    }
}

// libcurl reads the address as a C string; past a NUL it would post to an
// address other than the one checked (here: only the part before it).
TEST(CheckFeedbackUrl, AnAddressWithANulByteIsRefused) {
    using namespace std::string_literals;
    for (const std::string& url : {"https://feedback.example.com/\0http://evil.example/"s,
                                   "http://127.0.0.1/\0"s, "\0https://feedback.example.com/"s}) {
        const bv::UrlCheck check = bv::CheckFeedbackUrl(url);
        EXPECT_FALSE(check.ok) << check.error;
        EXPECT_NE(check.error.find("\\x00"), std::string::npos) << check.error;
    }
}

TEST(CheckFeedbackUrl, RefusalSaysWhatIsAllowed) {
    const bv::UrlCheck check = bv::CheckFeedbackUrl("http://feedback.example.com/survey.php");
    ASSERT_FALSE(check);
    EXPECT_NE(check.error.find("http://feedback.example.com/survey.php"), std::string::npos);
    EXPECT_NE(check.error.find("https://"), std::string::npos);
    EXPECT_NE(check.error.find("loopback"), std::string::npos) << check.error;
}

TEST(IsLoopbackHost, KnowsTheLoopbackRanges) {
    EXPECT_TRUE(bv::IsLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(bv::IsLoopbackHost("127.255.255.254"));
    EXPECT_TRUE(bv::IsLoopbackHost("::1"));
    EXPECT_TRUE(bv::IsLoopbackHost("[::1]"));
    EXPECT_TRUE(bv::IsLoopbackHost("localhost"));
    EXPECT_FALSE(bv::IsLoopbackHost("126.0.0.1"));
    EXPECT_FALSE(bv::IsLoopbackHost("127.0.0.1 "));
    EXPECT_FALSE(bv::IsLoopbackHost("::"));
    EXPECT_FALSE(bv::IsLoopbackHost(""));
}

}  // namespace

namespace {

// Browsers' URL parsers mend what libcurl refuses: they trim spaces and
// control characters around an address, drop tabs and line breaks inside it,
// read a backslash as a slash and take "https:host". Every build refuses
// those before its parser sees them (under node or in a page the parser is
// the browser's), and refuses nothing the desktop build takes.
TEST(CheckFeedbackUrl, RefusesWhatABrowsersParserWouldMendInEveryBuild) {
    using namespace std::string_literals;
    const std::vector<std::string> mended = {
        " https://feedback.example.com/",
        "https://feedback.example.com/ ",
        "\thttps://feedback.example.com/",
        "https://feedback.example.com/\n",
        "https://feed\tback.example.com/",
        "https://feedback.example.com/\r\n",
        "\x01https://feedback.example.com/",
        "https://feedback.example.com/\x7f",
        "\x0bhttp://127.0.0.1/",
        "https:\\\\feedback.example.com\\survey.php",
        "https:feedback.example.com/survey.php",
        "http:127.0.0.1/",
        "https://feedback.example.com/\0"s,
    };
    for (const std::string& url : mended) {
        EXPECT_TRUE(bv::NeedsMending(url)) << url;
        const bv::UrlCheck check = bv::CheckFeedbackUrl(url);
        EXPECT_FALSE(check.ok) << url;
        EXPECT_NE(check.error.find("is not a valid URL"), std::string::npos) << check.error;
    }
    for (const char* url : {"https://feedback.example.com/survey.php", "http://127.0.0.1:8080/x",
                            "http://[::1]:9000/survey.php", "HTTPS://Feedback.Example.COM/",
                            "https://example.com/caf\xc3\xa9"}) {
        EXPECT_FALSE(bv::NeedsMending(url)) << url;
        EXPECT_TRUE(bv::CheckFeedbackUrl(url).ok) << url;
    }
}

}  // namespace
