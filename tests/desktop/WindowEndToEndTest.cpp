// The real window under a virtual X server, driven with the mouse and the
// keyboard through xdotool (scripts/window-e2e.sh), as a player would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/PngHeader.h"

namespace bv {
namespace {

struct E2eRun {
    int status = -1;
    std::string out;  // the script's stdout (pixel lines)
    std::string log;  // the game's stdout
};

class WindowEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() / ("brevanto-e2e-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        std::filesystem::remove(dir.string() + ".err");
    }

    E2eRun Play(const std::string& steps) {
        const std::string command = std::string("bash ") + BREVANTO_WINDOW_E2E + " " +
                                    BREVANTO_BINARY + " " + dir.string() + " " + steps + " 2>" +
                                    (dir.string() + ".err");
        E2eRun r;
        FILE* p = popen(command.c_str(), "r");
        if (!p) {
            return r;
        }
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) {
            r.out += buf;
        }
        const int raw = pclose(p);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream log(dir / "log.txt");
        std::stringstream text;
        text << log.rdbuf();
        r.log = text.str();
        return r;
    }

    std::filesystem::path dir;
};

TEST_F(WindowEndToEnd, ShowsTheMenuTakesClicksKeysAndFocusChangesAndQuitsCleanly) {
    // Play's centre is (540, 990) in reference pixels, (270, 495) in the window.
    const E2eRun r = Play(
        "wait-log 'UI manager initialized' sleep 0.3 shot menu pixel menu 390 540 "
        "click 540 990 key Escape focus-away sleep 0.3 focus-back shot after");
    if (r.status == 4) {
        GTEST_SKIP() << "skipped: Xvfb, xdotool or ImageMagick missing";
    }
    ASSERT_EQ(r.status, 0) << r.out << r.log;
    EXPECT_NE(r.log.find(" log UI manager initialized"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find(" error "), std::string::npos) << r.log;

    int w = 0, h = 0;
    ASSERT_TRUE(test::PngSize(dir / "menu.png", w, h));
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // The Play button's blue where the layout puts it: (780, 1080) in reference
    // pixels, below its caption and inside its right end.
    int red = 0, green = 0, blue = 0;
    const auto at = r.out.find("pixel menu 390 540 ");
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "pixel menu 390 540 %d %d %d", &red, &green, &blue),
              3);
    EXPECT_GT(blue, 200);
    EXPECT_GT(blue, red + 60);
}

}  // namespace
}  // namespace bv
