// The window program run as a player starts it, on the offscreen GL driver.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/GlTestWindow.h"
#include "support/PngHeader.h"

namespace bv {
namespace {

// The status stays -1 if the program could not be started or did not exit by itself, for instance
// when a signal ended it.
struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs the program through the shell and waits for it to end. The arguments are not quoted, so a
// space separates two of them. Error output is thrown away and out holds standard output alone.
ProgramRun Brevanto(const std::string& args) {
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(BREVANTO_BINARY) + " " + args + " 2>/dev/null";
    ProgramRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        return r;
    }
    char buf[4096];
    // Read to the end before pclose, so the program is never stuck on a full pipe.
    while (std::fgets(buf, sizeof buf, p)) {
        r.out += buf;
    }
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class WindowProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        // The program needs what this process needs: a GL context.
        test::GlTestWindow probe(64, 64);
        // Without a GL context the tests are skipped, not failed.
        if (!probe.ok()) {
            GTEST_SKIP() << probe.skipReason;
        }
        // The process id keeps test processes that run at the same time apart.
        dir = std::filesystem::temp_directory_path() /
              ("brevanto-window-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when dir was never set.
        if (!dir.empty()) {
            std::filesystem::remove_all(dir);
        }
    }
    // Inside dir, so TearDown removes what the program stores there.
    std::string DataDir() const { return "--data-dir " + (dir / "data").string(); }
    std::filesystem::path dir;
};

TEST_F(WindowProgram, RunsTheAskedNumberOfFramesAndExits) {
    const ProgramRun r = Brevanto(DataDir() + " --frames 5 --no-frame-cap --quiet");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");  // --quiet: no log lines
}

TEST_F(WindowProgram, WritesTheRenderedFrameAsAPngAndQuits) {
    struct Case {
        const char* size;
        int w, h;  // the game's viewport, bars left out
    };
    // The viewport keeps 9:16. 540x960 fits exactly; at 701x961 the height decides, 961 * 9 / 16 =
    // 540.56, rounded to 541, and bars take the other 160 columns.
    for (const Case& c : {Case{"540x960", 540, 960}, Case{"701x961", 541, 961}}) {
        const std::filesystem::path png = dir / (std::string(c.size) + ".png");
        const ProgramRun r = Brevanto(DataDir() + " --quiet --size " + c.size +
                                      " --screenshot-after 0.2 " + png.string());
        EXPECT_EQ(r.status, 0) << c.size;
        int w = 0, h = 0;
        ASSERT_TRUE(test::PngSize(png, w, h)) << c.size;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

// Runs without --quiet, because the log lines are the proof that the menu came up and a run began.
TEST_F(WindowProgram, TheAutomaticPlayerStartsARunInTheWindow) {
    const std::filesystem::path png = dir / "autoplay.png";
    const ProgramRun r =
        Brevanto(DataDir() + " --autoplay --no-frame-cap --screenshot-after 3 " + png.string());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" log UI manager initialized\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" log Start Game\n"), std::string::npos) << r.out;
    int w = 0, h = 0;
    EXPECT_TRUE(test::PngSize(png, w, h));
}

// The parent directories do not exist, so the write fails. Status 1 means the program noticed and
// exited by itself; a crash would read as -1.
TEST_F(WindowProgram, AScreenshotThatCannotBeWrittenFails) {
    const ProgramRun r = Brevanto(DataDir() + " --quiet --screenshot-after 0 " +
                                  (dir / "no/such/dir/x.png").string());
    EXPECT_EQ(r.status, 1);
}

}  // namespace
}  // namespace bv
