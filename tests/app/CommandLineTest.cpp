/*
 * Checks how a command line becomes options, from the parser alone to the exit status of the real
 * program. ParseCommandLine returns options together with an error text, and an empty error is
 * what marks a line as accepted, so the tests look at that text to tell good lines from refused
 * ones. Tables of argument lists cover usage errors, options in the wrong mode and size limits.
 * WriteCommandLine is then tested as the parser's inverse, and RunBrevanto shows that a refused
 * line stops the program itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#ifndef __EMSCRIPTEN__
#include "app/desktop/WindowProgram.h"
#endif
#include "support/RunBrevanto.h"

using bv::Mode;
using bv::ParseCommandLine;

// Each parse replaces the whole result, so no option carries over from the line before. The error
// is asserted first because fields read through * may be unset, and a failed assertion leaves the
// test before they are read.
TEST(CommandLine, ModesAndOptions) {
    // The -7 begins with a dash and still has to be taken as the level number, not as an unknown
    // option.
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

    // No mode word here: the two options together select the script mode, and either one alone is
    // a usage error, as the table in UsageErrors shows.
    r = ParseCommandLine({"--headless", "--script", "s.txt"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, Mode::Script);
    EXPECT_EQ(r.options.scriptPath, "s.txt");

    // Without a mode word the line means the window. --screenshot-after consumes two arguments,
    // the number and the file name, so the 10 further on belongs to --frames. The --autoplay
    // option also leaves the mode at Window, unlike the bare word autoplay.
    r = ParseCommandLine({"--size", "720x1280", "--screenshot-after", "2.5", "out.png", "--frames",
                          "10", "--quiet", "--no-frame-cap", "--autoplay", "--fullscreen"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, Mode::Window);
    EXPECT_EQ(r.options.width, 720);
    EXPECT_EQ(r.options.height, 1280);
    EXPECT_DOUBLE_EQ(*r.options.screenshotAfter, 2.5);
    EXPECT_EQ(r.options.screenshotFile, "out.png");
    EXPECT_EQ(*r.options.frames, 10);

    r = ParseCommandLine({"replay", "run.txt", "--seed", "2"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, Mode::Replay);
    EXPECT_EQ(r.options.replayPath, "run.txt");

    r = ParseCommandLine({"autoplay", "--levels", "1-3", "--record", "runs"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(*r.options.recordDir, "runs");

    r = ParseCommandLine({"--watch", "a.run", "--race", "b.run"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, Mode::Window);
    EXPECT_EQ(*r.options.watchPath, "a.run");
    EXPECT_EQ(*r.options.racePath, "b.run");
}

TEST(CommandLine, UsageErrors) {
    // The rows cover missing, surplus, malformed and out-of-range values. 2147483648 and
    // -2147483649 each lie one step outside a 32-bit int, 12x has a valid number with a tail, 5-1
    // is a range running backwards, and --screenshot-after 1 lacks its file name.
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
        {"replay"},
        {"replay", "a.run", "b.run"},
        {"autoplay", "--levels", "1-2", "--record", ""},
        {"--watch", ""},
    };
    for (const auto& args : bad) {
        EXPECT_NE(ParseCommandLine(args).error, "") << args[0];
    }
}

TEST(CommandLine, ExtremeLevelsParse) {
    EXPECT_EQ(ParseCommandLine({"level", "2147483647"}).options.level, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int: the minus sign would be
    // applied to a wider literal.
    EXPECT_EQ(ParseCommandLine({"level", "-2147483648"}).options.level, -2147483647 - 1);
}

// An option read by one mode alone would be dropped without a word by the
// others (a screenshot never written, a window size never used): each is a
// usage error there that names the option and where it belongs.
TEST(CommandLine, AnOptionIsRefusedInAModeItDoesNotApplyTo) {
    // Apart from the option out of place, each row gives its mode what it needs, so the refusal
    // can be pinned to that option.
    const std::vector<std::vector<std::string>> refused = {
        {"level", "1", "--quiet"},
        {"level", "1", "--size", "720x1280"},
        {"level", "1", "--feedback-url", "https://feedback.example.com/"},
        {"level", "1", "--headless"},
        {"autoplay", "--levels", "1-2", "--screenshot-after", "1", "shot.png"},
        {"autoplay", "--levels", "1-2", "--no-frame-cap"},
        {"autoplay", "--levels", "1-2", "--json"},
        {"--headless", "--script", "s.txt", "--autoplay"},
        {"--headless", "--script", "s.txt", "--frames", "3"},
        {"--headless", "--script", "s.txt", "--fullscreen"},
        {"--headless", "--script", "s.txt", "--levels", "1-2"},
        {"--json"},
        {"--levels", "1-2"},
        {"replay", "a.run", "--record", "runs"},
        {"replay", "a.run", "--watch", "b.run"},
        {"level", "1", "--race", "b.run"},
        {"--record", "runs"},
    };
    for (const auto& args : refused) {
        const bv::ParseResult r = ParseCommandLine(args);
        std::string option;
        // Finds the option the message should name. --headless, --script and --levels are passed
        // over since they usually belong to the row's own mode: for autoplay --levels 1-2
        // --no-frame-cap this leaves --no-frame-cap.
        for (const auto& a : args) {
            if (a.rfind("--", 0) == 0 && a != "--headless" && a != "--script" && a != "--levels") {
                option = a;
            }
        }
        // Nothing is left when the misplaced option is itself one of those passed over: --headless
        // after level 1, or --levels in the window or script mode.
        if (option.empty()) {
            option = args[0] == "level" ? "--headless" : "--levels";
        }
        EXPECT_NE(r.error.find(option + " does not apply to"), std::string::npos)
            << args[0] << " " << option << ": " << r.error;
    }
    // The counterpart to the table above: a check that refused too much would fail here.
    // --data-dir and --seed are shared by several modes, and --feedback-url by the script and the
    // window.
    const std::vector<std::vector<std::string>> accepted = {
        {"--headless", "--script", "s.txt", "--feedback-url", "https://feedback.example.com/"},
        {"level", "1", "--data-dir", "d", "--seed", "3"},
        {"autoplay", "--levels", "1-2", "--data-dir", "d", "--seed", "3"},
        {"--headless", "--script", "s.txt", "--data-dir", "d", "--seed", "3"},
        {"--quiet", "--frames", "1", "--feedback-url", "https://feedback.example.com/"},
    };
    for (const auto& args : accepted) {
        EXPECT_EQ(ParseCommandLine(args).error, "") << args[0];
    }
}

// The window is no larger than a sane maximum (8 K in pixels, 8192 a side)
// whatever the GL could do: 16384x16384 would take gigabytes for one frame.
TEST(CommandLine, TheWindowSizeIsCapped) {
    struct Case {
        const char* size;
        bool ok;
    };
    // Both limits are met at their edges. 8192x4050 is 33,177,600 pixels, exactly as many as
    // 4320x7680, and one more row of pixels is refused. 8193x100 has few pixels but a side that is
    // too long.
    const Case cases[] = {
        {"16384x16384", false}, {"8193x100", false}, {"100x8193", false}, {"8192x4051", false},
        {"8192x4050", true},    {"4320x7680", true}, {"1x1", true},
    };
    for (const Case& c : cases) {
        const bv::ParseResult r = ParseCommandLine({"--size", c.size});
        EXPECT_EQ(r.error.empty(), c.ok) << c.size << ": " << r.error;
        if (!c.ok) {
            // Ties the refusal to the size limit, since a malformed size also gives an error.
            EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
        }
    }
}

#ifndef __EMSCRIPTEN__  // the desktop window's check
// The frame the window draws, against what the GL context says it can draw.
TEST(CommandLine, AFrameLargerThanTheGlDrawsIsRefusedNamingBoth) {
    bv::Options asked;
    asked.width = 5000;
    asked.height = 3000;
    EXPECT_EQ(bv::FrameSizeProblem(5000, 3000, 8192, 8192, asked), "");
    // A frame exactly as large as the limit still fits.
    EXPECT_EQ(bv::FrameSizeProblem(4096, 4096, 4096, 4096, asked), "");
    // Only the width is over, 5000 against 4096, which is enough for a refusal even though the
    // height fits.
    const std::string tooWide = bv::FrameSizeProblem(5000, 3000, 4096, 8192, asked);
    EXPECT_NE(tooWide.find("--size 5000x3000"), std::string::npos) << tooWide;
    EXPECT_NE(tooWide.find("4096x8192"), std::string::npos) << tooWide;
    // A high-DPI screen doubles the frame: the message says so.
    const std::string doubled = bv::FrameSizeProblem(10000, 6000, 8192, 8192, asked);
    // The options still say 5000x3000, so this text can only come from the frame size passed in.
    EXPECT_NE(doubled.find("10000x6000"), std::string::npos) << doubled;
}
#endif

// The program itself: such a command line ends with a usage error before
// anything runs (no level printed, no window opened, no game started).
TEST(CommandLine, TheProgramStopsOnAnOptionOutOfPlaceOrASizeTooLarge) {
    const std::vector<std::vector<std::string>> cases = {
        {"level", "1", "--quiet"},
        {"autoplay", "--levels", "1-1", "--frames", "5"},
        {"--size", "16384x16384"},
    };
    for (const auto& args : cases) {
        const auto r = bv::test::RunBrevanto(args);
        // Status 2 marks a usage error, apart from the 1 that autoplay returns when its results
        // could not be saved.
        EXPECT_EQ(r.status, 2) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("Try 'brevanto --help'"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// Options written out from the table read back as the same options, in every
// mode, and only the options the mode owns are written.
TEST(CommandLine, WrittenOutOptionsParseBackToThemselves) {
    // Values that are easily damaged on the way: the seed is the largest 64-bit unsigned number,
    // -3-4 is the range from -3 to 4, 0.1 has no exact binary form, the file name contains a
    // space, and --frames 0 must not turn into no frame count at all.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"--help"},
        {"--version"},
        {"level", "-7", "--json", "--seed", "18446744073709551615"},
        {"autoplay", "--levels", "-3-4", "--data-dir", "d"},
        {"--headless", "--script", "s.txt", "--feedback-url", "http://127.0.0.1:9/x"},
        {"--size", "8x9", "--fullscreen", "--autoplay", "--screenshot-after", "0.1", "a b.png",
         "--frames", "0", "--no-frame-cap", "--quiet"},
    };
    for (const auto& line : lines) {
        const bv::ParseResult first = ParseCommandLine(line);
        ASSERT_EQ(first.error, "") << ::testing::PrintToString(line);
        const std::vector<std::string> written = bv::WriteCommandLine(first.options);
        // The comparison is between options, not between texts, so the written line is free to
        // differ from the typed one in order.
        const bv::ParseResult again = ParseCommandLine(written);
        ASSERT_EQ(again.error, "") << ::testing::PrintToString(written);
        const bv::Options& a = first.options;
        const bv::Options& b = again.options;
        // Fields are compared one by one, so a field added to Options is covered only once it has
        // a line here.
        EXPECT_EQ(a.mode, b.mode);
        EXPECT_EQ(a.dataDir, b.dataDir);
        EXPECT_EQ(a.seed, b.seed);
        EXPECT_EQ(a.scriptPath, b.scriptPath);
        EXPECT_EQ(a.level, b.level);
        EXPECT_EQ(a.json, b.json);
        EXPECT_EQ(a.firstLevel, b.firstLevel);
        EXPECT_EQ(a.lastLevel, b.lastLevel);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.fullscreen, b.fullscreen);
        EXPECT_EQ(a.autoplay, b.autoplay);
        // Compared exactly, with no tolerance: the number has to be written with enough digits to
        // read back as the same value.
        EXPECT_EQ(a.screenshotAfter, b.screenshotAfter);
        EXPECT_EQ(a.screenshotFile, b.screenshotFile);
        EXPECT_EQ(a.frames, b.frames);
        EXPECT_EQ(a.noFrameCap, b.noFrameCap);
        EXPECT_EQ(a.quiet, b.quiet);
        EXPECT_EQ(a.feedbackUrl, b.feedbackUrl);
    }
}
