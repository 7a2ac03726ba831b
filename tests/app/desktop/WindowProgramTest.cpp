// The window program run as a player starts it, on the offscreen GL driver.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/Themes.h"

#include "support/GlTestWindow.h"
#include "support/PipeReader.h"
#include "support/PngHeader.h"
#include "support/TempDir.h"

namespace bv {
namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
};

ProgramRun Brevanto(const std::string& args) {
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(BREVANTO_BINARY) + " " + args + " 2>/dev/null";
    ProgramRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        return r;
    }
    char buf[4096];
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
        if (!probe.ok()) {
            GTEST_SKIP() << probe.skipReason;
        }
    }
    std::string DataDir() const { return "--data-dir " + (dir / "data").string(); }
    test::TempDir temp;
    std::filesystem::path dir{temp.path()};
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

// A frame of a run as the window draws it: the course in the colours of the
// level's theme (background, obstacles, the vehicle) and the score at the top.
TEST_F(WindowProgram, TheRunningCourseIsDrawnInItsThemesColours) {
    const ProgramRun level = Brevanto("level 1 --json");
    const auto at = level.out.find("\"theme\":");
    ASSERT_NE(at, std::string::npos) << level.out;
    const int themeIndex = std::atoi(level.out.c_str() + at + 8);
    const Theme& theme = CourseThemes().themes.at(static_cast<std::size_t>(themeIndex));

    const std::filesystem::path png = dir / "run.png";
    const ProgramRun r = Brevanto(DataDir() + " --quiet --autoplay --no-frame-cap " +
                                  "--screenshot-after 2.5 " + png.string());
    ASSERT_EQ(r.status, 0);
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    // Pixels within a tolerance of a colour, in a band of rows.
    auto count = [&](Color c, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = pixels + (static_cast<std::size_t>(y) * w + x) * 3;
                n += std::abs(p[0] - c.r * 255) <= 30 && std::abs(p[1] - c.g * 255) <= 30 &&
                     std::abs(p[2] - c.b * 255) <= 30;
            }
        }
        return n;
    };
    const Color white{1, 1, 1, 1};
    const int background = count(theme.backgroundColor, 0, h);
    const int obstacles = count(theme.obstacleColor, 0, h);
    const int vehicle = count(theme.playerColor, h / 2, h);
    const int score = count(white, 0, h / 5);
    stbi_image_free(pixels);
    EXPECT_GT(background, w * h / 4) << "the background";
    EXPECT_GT(obstacles, 2000) << "an obstacle in the theme's colour";
    EXPECT_GT(vehicle, 30) << "the vehicle in the lower half";
    EXPECT_GT(score, 200) << "the score and the time at the top";
}

TEST_F(WindowProgram, AScreenshotThatCannotBeWrittenFails) {
    const ProgramRun r = Brevanto(DataDir() + " --quiet --screenshot-after 0 " +
                                  (dir / "no/such/dir/x.png").string());
    EXPECT_EQ(r.status, 1);
}

// A pipe named as the screenshot file gets the PNG through the pipe, and
// stays a pipe (a rename would have put a file in its place, and done the
// same to /dev/stdout or a device).
TEST_F(WindowProgram, AScreenshotIntoANamedPipeReachesItsReader) {
    const std::filesystem::path fifo = dir / "shot.fifo";
    test::PipeReader pipe(fifo);
    ASSERT_TRUE(pipe.ok());
    const ProgramRun r = Brevanto(DataDir() + " --quiet --screenshot-after 0.2 " + fifo.string());
    const std::string& received = pipe.Finish();
    EXPECT_EQ(r.status, 0);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced by a file";
    const std::filesystem::path png = dir / "received.png";
    std::ofstream(png, std::ios::binary) << received;
    int w = 0, h = 0;
    ASSERT_TRUE(test::PngSize(png, w, h)) << "the reader got " << received.size() << " bytes";
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
}

}  // namespace
}  // namespace bv
