#include <gtest/gtest.h>

#include "app/CommandLine.h"

using bv::Mode;
using bv::ParseCommandLine;

TEST(CommandLine, ModesAndOptions) {
    auto r = ParseCommandLine({"level", "-7", "--json", "--data-dir", "/tmp/x", "--seed", "42"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, Mode::Level);
    EXPECT_EQ(r.options.level, -7);
    EXPECT_TRUE(r.options.json);
    EXPECT_EQ(*r.options.dataDir, "/tmp/x");
    EXPECT_EQ(*r.options.seed, 42u);

    r = ParseCommandLine({"autoplay", "--levels", "1-100"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, Mode::Autoplay);
    EXPECT_EQ(r.options.firstLevel, 1);
    EXPECT_EQ(r.options.lastLevel, 100);

    r = ParseCommandLine({"--headless", "--script", "s.txt"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, Mode::Script);
    EXPECT_EQ(r.options.scriptPath, "s.txt");

    r = ParseCommandLine({"--size", "720x1280", "--screenshot-after", "2.5", "out.png", "--frames",
                          "10", "--quiet", "--no-frame-cap", "--autoplay", "--fullscreen"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, Mode::Window);
    EXPECT_EQ(r.options.width, 720);
    EXPECT_EQ(r.options.height, 1280);
    EXPECT_DOUBLE_EQ(*r.options.screenshotAfter, 2.5);
    EXPECT_EQ(r.options.screenshotFile, "out.png");
    EXPECT_EQ(*r.options.frames, 10);
}

TEST(CommandLine, UsageErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"level"},
        {"level", "x"},
        {"level", "2147483648"},
        {"level", "-2147483649"},
        {"level", "12x"},
        {"level", "1", "2"},
        {"autoplay"},
        {"autoplay", "--levels", "5-1"},
        {"autoplay", "--levels", "a-b"},
        {"--headless"},
        {"--script", "f"},
        {"--data-dir"},
        {"--seed", "-1"},
        {"--size", "0x10"},
        {"--size", "big"},
        {"--frames", "-3"},
        {"--screenshot-after", "1"},
        {"--json"},
        {"frobnicate"},
    };
    for (const auto& args : bad) {
        EXPECT_NE(ParseCommandLine(args).error, "") << args[0];
    }
}

TEST(CommandLine, ExtremeLevelsParse) {
    EXPECT_EQ(ParseCommandLine({"level", "2147483647"}).options.level, 2147483647);
    EXPECT_EQ(ParseCommandLine({"level", "-2147483648"}).options.level, -2147483647 - 1);
}
