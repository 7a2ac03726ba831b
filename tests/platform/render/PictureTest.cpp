/*
 * Writes small image files into a temporary folder and loads them back, first with the direct
 * LoadPicture call and then through the background PictureLoader. The generated pictures have
 * known colours at known places, so single pixels show whether decoding and shrinking kept the
 * layout. The loader's promises settle only when Drain is called on the test's thread, when a
 * newer load replaces them or when the loader is destroyed.
 */
#include "platform/render/Picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/FileWriter.h"
#include "platform/device/PngWriter.h"
#include "support/RunBrevanto.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PictureTest : public ::testing::Test {
  protected:
    // Left half red, right half blue, one green pixel at the top-left corner.
    std::string WritePng(int width, int height) {
        // Three bytes per pixel, all zero at first, which is why the loop never writes the green
        // channel. The cast comes before the multiplication so that the size is computed in size_t
        // and not in int.
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                p[0] = x < width / 2 ? 255 : 0;
                p[2] = x < width / 2 ? 0 : 255;
            }
        }
        // Turns the first pixel from red to green; its blue is already 0 as long as the width is
        // at least 2.
        rgb[0] = 0;
        rgb[1] = 255;
        std::vector<std::uint8_t> png;
        EXPECT_TRUE(PngWriter::EncodeRgb(width, height, rgb.data(), png));
        // The name carries only the width, so a second picture of the same width in one test would
        // replace the first.
        const std::string path = (dir / ("p" + std::to_string(width) + ".png")).string();
        EXPECT_TRUE(FileWriter::WriteAtomically(path, png.data(), png.size()));
        return path;
    }

    // Four bytes per pixel, row by row from the top. The pointer leads into the picture's own
    // buffer and is good only while that buffer is left alone.
    const std::uint8_t* Pixel(const Picture& p, int x, int y) {
        return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
    }

    // Must stay above dir, which is initialised from it; members are initialised in the order of
    // their declaration.
    test::TempDir folder;
    fs::path dir = folder.path();
};

TEST_F(PictureTest, SmallPicturesLoadPixelForPixelAndLargeOnesShrinkKeepingTheAspect) {
    Picture small;
    std::string why;
    ASSERT_TRUE(LoadPicture(WritePng(8, 4), 512, small, why)) << why;
    EXPECT_EQ(small.width, 8);
    EXPECT_EQ(small.height, 4);
    ASSERT_EQ(small.rgba.size(), 8u * 4 * 4);
    EXPECT_EQ(Pixel(small, 0, 0)[1], 255);  // the green corner, exactly
    EXPECT_EQ(Pixel(small, 1, 0)[0], 255);
    EXPECT_EQ(Pixel(small, 7, 3)[2], 255);
    EXPECT_EQ(Pixel(small, 7, 3)[3], 255);  // opaque

    // The longer side is brought down to the limit of 512 and the other follows: 540 * 512 / 1080
    // = 256.
    Picture large;
    ASSERT_TRUE(LoadPicture(WritePng(1080, 540), 512, large, why)) << why;
    EXPECT_EQ(large.width, 512);
    EXPECT_EQ(large.height, 256);
    EXPECT_GT(Pixel(large, 10, 128)[0], 250);   // red stays red
    EXPECT_GT(Pixel(large, 500, 128)[2], 250);  // blue stays blue
    // Straddling the middle, a block is part red, part blue.
    const std::uint8_t* mid = Pixel(large, 255, 128);
    EXPECT_GT(mid[0] + mid[2], 200);
    EXPECT_NE(small.serial, large.serial);
}

TEST_F(PictureTest, FilesThatAreNotPicturesFailWithTheReason) {
    const std::string garbage = (dir / "garbage.png").string();
    // The text opens with the PNG signature, so looking at the first bytes alone would accept it.
    // The stream is a temporary and closes at the end of the statement, before the file is loaded.
    std::ofstream(garbage) << "\x89PNG\r\n\x1a\n but then nothing a decoder can use";
    const std::string empty = (dir / "empty.png").string();
    // Creates a file of zero bytes. The braces matter: with parentheses the line would declare a
    // new variable called empty.
    std::ofstream{empty};
    // A good picture of another format under the PNG's name: the decoder
    // would read it, but only PNG is the game's.
    const std::string bmp = (dir / "bitmap.png").string();
    {
        const unsigned char header[54] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0,
                                          0,   40,  0,  0, 0, 2, 0, 0, 0,  2, 0,  0, 0,
                                          1,   0,   24, 0, 0, 0, 0, 0, 16, 0, 0,  0};
        // Binary mode keeps the bytes unchanged on every platform, and the enclosing block closes
        // the stream so that the data is on disk before the load.
        std::ofstream out(bmp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out << std::string(16, '\x40');
    }
    // Wider than any screenshot: refused before a byte of it is decoded.
    const std::string wide = WritePng(8193, 1);
    for (const std::string& path : {garbage, empty, bmp, wide, (dir / "missing.png").string()}) {
        Picture p;
        std::string why;
        EXPECT_FALSE(LoadPicture(path, 512, p, why)) << path;
        // The reason must name the file, and a failed load must leave the picture without pixels.
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_TRUE(p.rgba.empty());
    }
}

TEST_F(PictureTest, TheLoaderSettlesOnTheMainThreadAndANewLoadSupersedesTheLast) {
    PictureLoader loader;
    const std::string first = WritePng(64, 64);
    const std::string second = WritePng(32, 32);
    Promise<PicturePtr> a = loader.Load(first, 512);
    // The second Load rejects the first promise at once, before any Drain.
    Promise<PicturePtr> b = loader.Load(second, 512);
    EXPECT_TRUE(a.IsRejected()) << "superseded";
    // Gives the decode time to finish in the background; the promise must stay pending all the
    // same, because settling is left to Drain.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(b.IsPending()) << "settled off the main thread";
    const auto end = std::chrono::steady_clock::now() + 20s;
    // Drains until the promise settles, with a deadline so that a stuck decode fails the test and
    // does not hang it.
    while (b.IsPending() && std::chrono::steady_clock::now() < end) {
        loader.Drain();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(b.IsResolved());
    EXPECT_EQ((*b.value())->width, 32);

    Promise<PicturePtr> missing = loader.Load((dir / "missing.png").string(), 512);
    // Declared outside the block so that it outlives the loader, whose destructor is what rejects
    // it.
    Promise<PicturePtr> cut;
    {
        PictureLoader closing;
        cut = closing.Load(first, 512);
    }
    // Closing waited for the decode and rejected: nothing can settle it later.
    EXPECT_TRUE(cut.IsRejected());
    while (missing.IsPending() && std::chrono::steady_clock::now() < end) {
        loader.Drain();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(missing.IsRejected());
}

}  // namespace
}  // namespace bv
