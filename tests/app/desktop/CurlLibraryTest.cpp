#include "platform/net/CurlLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/net/UrlCheck.h"

namespace bv {
namespace {

bool CurlIsMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libcurl") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Here among the window tests because their binary is linked as the game is;
// the headless test binary carries the fuzz targets, which link libcurl.
// The program is not linked against libcurl: it is mapped with the first
// address check or request, not at start. (When an earlier test in this
// process has already gone online, only the second half can be seen.)
TEST(CurlLibrary, IsMappedOnlyOnceTheNetworkIsFirstNeeded) {
    if (!CurlLibrary::Loaded()) {
        EXPECT_FALSE(CurlIsMapped());
    }
    EXPECT_TRUE(CheckFeedbackUrl("https://example.com/feedback").ok);
    EXPECT_TRUE(CurlLibrary::Loaded());
    EXPECT_TRUE(CurlIsMapped());
    ASSERT_NE(CurlLibrary::Get(), nullptr);
    EXPECT_STREQ(Curl().easy_strerror(CURLE_OK), "No error");
}

}  // namespace
}  // namespace bv
