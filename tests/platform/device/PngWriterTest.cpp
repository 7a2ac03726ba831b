/*
 * Checks PngWriter from the pixels handed in to the file on disk and the promise that reports it.
 * A worker does the encoding and writing, while the promise settles only when the main thread
 * drains, either through engine frames or by calling Drain. Tests therefore keep draining until
 * the promise settles and then look at the file. Failure cases cover bad paths, bad sizes, a write
 * cut off midway and a writer destroyed with work still queued.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/FileWriter.h"
#include "platform/device/PngWriter.h"
#include "platform/loop/Engine.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bv::PngWriter;
using bv::Promise;
using namespace std::chrono_literals;

using bv::test::ReadAll;

// Red follows x, green follows y and blue mixes both, so swapped channels, swapped axes or shifted
// rows would not compare equal.
std::vector<std::uint8_t> Gradient(int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
        }
    }
    return rgb;
}

// PNG stores its integers with the most significant byte first. Each char goes through unsigned
// char, since a negative one would sign-extend and spoil the higher bytes.
std::uint32_t BigEndian32(const std::string& s, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// Drains until the promise settles (the worker needs real time).
template <typename Drainer>
void DrainUntilSettled(const Promise<std::string>& promise, Drainer drain) {
    // The deadline keeps a lost result from hanging the test run. Reaching it is not reported
    // here, so callers must check the promise's state afterwards.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (promise.IsPending() && std::chrono::steady_clock::now() < end) {
        drain();
        std::this_thread::sleep_for(1ms);
    }
}

class PngWriterTest : public ::testing::Test {
  protected:
    bv::test::TempDir temp;
    fs::path dir{temp.path()};
    std::string target{(dir / "screenshot.png").string()};
};

TEST_F(PngWriterTest, WritesA24BitRgbPngThatReadsBackPixelForPixel) {
    bv::Engine engine;
    auto writer = std::make_unique<PngWriter>(&engine);
    // A row is 37 * 3 = 111 bytes, not a multiple of four, so any row padding would shift the
    // pixels that follow.
    const int width = 37;  // odd sizes: rows are not padded
    const int height = 23;
    const std::vector<std::uint8_t> pixels = Gradient(width, height);
    const auto mainThread = std::this_thread::get_id();
    std::thread::id settledOn;
    std::string resolvedPath;

    const Promise<std::string> done = writer->WriteRgb(target, width, height, pixels);
    done.Then([&](const std::string& path) {
        settledOn = std::this_thread::get_id();
        resolvedPath = path;
    });
    DrainUntilSettled(done, [&] { engine.Frame(bv::FrameNanos(60)); });
    ASSERT_TRUE(done.IsResolved()) << done.error();
    EXPECT_EQ(resolvedPath, target);
    EXPECT_EQ(settledOn, mainThread);

    const std::string png = ReadAll(target);
    // The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13 and checksum 4.
    // The fixed offsets read below all lie within these 33 bytes.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndian32(png, 16), static_cast<std::uint32_t>(width));
    EXPECT_EQ(BigEndian32(png, 20), static_cast<std::uint32_t>(height));
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 2) << "colour type: RGB, no alpha";

    int w = 0;
    int h = 0;
    int channels = 0;
    // The last argument asks for three channels out, while channels reports what the file itself
    // holds, so an alpha channel would still be noticed.
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                             static_cast<int>(png.size()), &w, &h, &channels, 3);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(channels, 3);
    const std::vector<std::uint8_t> back(decoded, decoded + static_cast<std::size_t>(w) * h * 3);
    stbi_image_free(decoded);
    EXPECT_TRUE(back == pixels) << "decoded pixels differ";
    writer.reset();
}

TEST_F(PngWriterTest, PromiseSettlesOnlyWhenTheMainThreadDrains) {
    PngWriter writer;
    const Promise<std::string> done = writer.WriteRgb(target, 64, 64, Gradient(64, 64));
    const auto end = std::chrono::steady_clock::now() + 20s;
    // Watches for the file without draining, so the worker can finish while the promise has no
    // chance to settle.
    while (!fs::exists(target) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(fs::exists(target));
    // Gives the worker time to report its result after the file appears; a promise settled from
    // that thread would show up here.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(done.IsPending()) << "settled off the main thread";
    EXPECT_EQ(writer.pendingCount(), 1u);
    DrainUntilSettled(done, [&] { writer.Drain(); });
    EXPECT_TRUE(done.IsResolved());
    EXPECT_EQ(writer.pendingCount(), 0u);
}

TEST_F(PngWriterTest, FailedWritesReject) {
    PngWriter writer;
    const std::string missing = (dir / "gone" / "screenshot.png").string();
    fs::create_directories(dir / "folder.png");
    // One path lacks its parent folder, the other names an existing folder; both fail in the write
    // itself, so the rejection arrives through a drain.
    const std::vector<std::string> paths = {missing, (dir / "folder.png").string()};
    for (const auto& path : paths) {
        const Promise<std::string> done = writer.WriteRgb(path, 8, 8, Gradient(8, 8));
        DrainUntilSettled(done, [&] { writer.Drain(); });
        ASSERT_TRUE(done.IsRejected()) << path;
        EXPECT_NE(done.error().find(path), std::string::npos) << done.error();
    }
    // Pixels that do not match the size never reach the worker.
    const Promise<std::string> bad = writer.WriteRgb(target, 8, 8, std::vector<std::uint8_t>(10));
    // Already rejected with no drain in between: 8 x 8 pixels need 192 bytes and only 10 are
    // given.
    EXPECT_TRUE(bad.IsRejected());
    EXPECT_TRUE(writer.WriteRgb(target, 0, 0, {}).IsRejected());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
}

// Runs in the child: 0 when the old file survived the failed write.
int WritePictureUnderASizeLimit(const std::string& folder, const std::string& path) {
    // The inner lambda lets every early return pass through the clean-up below, which matters
    // because the child ends with std::_Exit and runs no destructors.
    const int code = [&]() -> int {
        fs::create_directories(folder);
        if (!bv::FileWriter::WriteAtomically(path, "old picture")) {
            return 10;
        }
        // By default this signal ends the process; ignored, it lets the write past the limit
        // return an error that the writer can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{2048, 2048};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        PngWriter writer;
        std::vector<std::uint8_t> noise(200 * 200 * 3);
        std::uint32_t state = 1;
        for (auto& b : noise) {
            // Unsigned arithmetic wraps, so the sequence is the same on each run. From state 1 the
            // first step gives 1015568748, whose top byte is 60. Noise barely compresses, so the
            // 120000 bytes stay far above the 2048 allowed.
            state = state * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(state >> 24);
        }
        const Promise<std::string> done = writer.WriteRgb(path, 200, 200, std::move(noise));
        DrainUntilSettled(done, [&] { writer.Drain(); });
        if (!done.IsRejected()) {
            return 11;
        }
        if (ReadAll(path) != "old picture") {
            return 12;
        }
        return 0;
    }();
    fs::remove_all(folder);
    return code;
}

// The disk fills up while the new picture is written: the promise is rejected
// and the old picture is still there, whole. In a child process, because the
// file size limit applies to the whole process.
TEST_F(PngWriterTest, AWriteCutOffByTheDiskKeepsTheOldPicture) {
#if GTEST_HAS_DEATH_TEST
    // This style starts the child by running the test afresh in a new process, instead of carrying
    // on from a fork of one that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = dir.string();
    const std::string path = target;
    // The child's exit code tells which step failed: 10 for the first write, 11 for a promise not
    // rejected, 12 for a changed old picture.
    EXPECT_EXIT(std::_Exit(WritePictureUnderASizeLimit(folder, path)), ::testing::ExitedWithCode(0),
                "");
#else
    // A death test: the web build's GoogleTest has no child processes.
    (void)WritePictureUnderASizeLimit;
    GTEST_SKIP();
#endif
}

TEST_F(PngWriterTest, ShutdownSettlesEveryPicture) {
    // Large enough that the first picture is still being encoded when the
    // writer goes away with the others queued.
    const std::vector<std::uint8_t> picture = Gradient(1000, 1000);
    // Declared outside the block so the promises outlive the writer and can be examined after its
    // destructor has run.
    std::vector<Promise<std::string>> promises;
    {
        PngWriter writer;
        for (int i = 0; i < 4; ++i) {
            promises.push_back(writer.WriteRgb((dir / ("p" + std::to_string(i) + ".png")).string(),
                                               1000, 1000, picture));
        }
    }
    for (const auto& p : promises) {
        EXPECT_FALSE(p.IsPending());
        // How many pictures finish depends on timing, so either outcome is accepted here, but a
        // resolved promise must have its file on disk.
        if (p.IsResolved()) {
            EXPECT_TRUE(fs::exists(*p.value()));
        }
    }
    EXPECT_TRUE(promises.back().IsRejected()) << "pictures not started are dropped at shutdown";
}

}  // namespace
