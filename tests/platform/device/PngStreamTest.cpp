#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/device/PngStream.h"

namespace {

using bv::PngStream;

struct Picture {
    const char* name;
    int width;
    int height;
    std::vector<std::uint8_t> rgb;
};

std::vector<std::uint8_t> Pixels(int width, int height, int kind) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    std::mt19937 rng(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            switch (kind) {
                case 0:  // noise: nothing to match
                    p[0] = static_cast<std::uint8_t>(rng());
                    p[1] = static_cast<std::uint8_t>(rng());
                    p[2] = static_cast<std::uint8_t>(rng());
                    break;
                case 1:  // gradient: every filter has its turn
                    p[0] = static_cast<std::uint8_t>(x * 255 / width);
                    p[1] = static_cast<std::uint8_t>(y * 255 / std::max(height, 1));
                    p[2] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
                    break;
                case 2:  // flat: matches of the longest length, back to back
                    p[0] = 30;
                    p[1] = 200;
                    p[2] = 90;
                    break;
                default:  // the same noisy row again and again
                    p[0] = static_cast<std::uint8_t>(x * 2654435761u >> 24);
                    p[1] = static_cast<std::uint8_t>(x * 40503u >> 8);
                    p[2] = static_cast<std::uint8_t>(x * 97u);
                    break;
            }
        }
    }
    return rgb;
}

std::vector<std::uint8_t> Decoded(const std::vector<std::uint8_t>& png, int& w, int& h) {
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 3);
    if (!pixels) {
        return {};
    }
    std::vector<std::uint8_t> out(pixels, pixels + static_cast<std::size_t>(w) * h * 3);
    stbi_image_free(pixels);
    return out;
}

// What a PNG reader reads back is the picture given, whether it was encoded
// in one go or a row at a time, for pictures that exercise each part of the
// compressor: no matches, every filter, the longest matches, and rows longer
// than the 32 KB window repeated exactly one row apart (a match that far back
// would be out of reach).
TEST(PngStream, ReadsBackAsThePictureGivenInOneGoOrRowByRow) {
    const std::vector<Picture> pictures = {
        {"one pixel", 1, 1, Pixels(1, 1, 0)},
        {"noise", 37, 23, Pixels(37, 23, 0)},
        {"gradient", 200, 150, Pixels(200, 150, 1)},
        {"flat", 300, 64, Pixels(300, 64, 2)},
        {"one column", 1, 500, Pixels(1, 500, 1)},
        {"rows past the window", 11000, 3, Pixels(11000, 3, 3)},
        {"rows inside the window", 5000, 6, Pixels(5000, 6, 3)},
    };
    for (const Picture& picture : pictures) {
        for (int rowsPerStep : {picture.height, 1, 7}) {
            SCOPED_TRACE(std::string(picture.name) + ", rows per step " +
                         std::to_string(rowsPerStep));
            PngStream stream;
            ASSERT_TRUE(stream.Begin(picture.width, picture.height, picture.rgb.data()));
            int steps = 0;
            while (!stream.Step(rowsPerStep)) {
                ++steps;
                ASSERT_LT(steps, picture.height + 1) << "never finishes";
            }
            EXPECT_EQ(steps, (picture.height + rowsPerStep - 1) / rowsPerStep - 1);
            int w = 0;
            int h = 0;
            const std::vector<std::uint8_t> back = Decoded(stream.png(), w, h);
            ASSERT_FALSE(back.empty()) << stbi_failure_reason();
            EXPECT_EQ(w, picture.width);
            EXPECT_EQ(h, picture.height);
            EXPECT_TRUE(back == picture.rgb);
        }
    }
}

// Repeats are found: a flat screen compresses to a small fraction of its
// pixels (stored blocks or literals only would keep it near full size).
TEST(PngStream, AFlatScreenCompressesToUnderOnePercent) {
    const std::vector<std::uint8_t> rgb = Pixels(1080, 1080, 2);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(PngStream::Encode(1080, 1080, rgb.data(), png));
    EXPECT_LT(png.size(), rgb.size() / 100);
}

TEST(PngStream, RefusesEmptyAndAbsurdSizes) {
    const std::vector<std::uint8_t> rgb(12);
    PngStream stream;
    EXPECT_FALSE(stream.Begin(0, 4, rgb.data()));
    EXPECT_FALSE(stream.Begin(2, -1, rgb.data()));
    EXPECT_FALSE(stream.Begin(20000, 1, rgb.data()));
    EXPECT_FALSE(stream.Begin(2, 2, nullptr));
    EXPECT_TRUE(stream.Step(1)) << "nothing to step";
    EXPECT_TRUE(stream.png().empty());
}

}  // namespace
