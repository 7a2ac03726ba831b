#include "tools/web/AppIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/Themes.h"

namespace bv {
namespace {

struct Rgb8 {
    int r, g, b;
};

Rgb8 At(const std::vector<std::uint8_t>& rgb, int size, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool Near(Rgb8 a, Color c, int tolerance = 2) {
    return std::abs(a.r - static_cast<int>(std::lround(c.r * 255))) <= tolerance &&
           std::abs(a.g - static_cast<int>(std::lround(c.g * 255))) <= tolerance &&
           std::abs(a.b - static_cast<int>(std::lround(c.b * 255))) <= tolerance;
}

// What a launcher keeps of a maskable icon is the centred circle of 80 % of
// the side: the vehicle (the only thing in its colour at full strength) must
// lie wholly inside it, large enough to read, and the corners, which every
// launcher crops differently, show plain background.
TEST(AppIcon, VehicleFillsTheSafeCircleAndTheCornersAreBackground) {
    const Theme& theme = CourseThemes().themes.front();
    for (int size : {192, 512}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> rgb = AppIcon::Draw(size);
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(size) * size * 3);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
            EXPECT_TRUE(Near(At(rgb, size, x, y), theme.backgroundColor)) << x << "," << y;
        }
        const float centre = size / 2.0f, safe = AppIcon::kSafeDiameter * size / 2;
        int vehicle = 0, outside = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (!Near(At(rgb, size, x, y), theme.playerColor, 6)) {
                    continue;
                }
                ++vehicle;
                if (std::hypot(x + 0.5f - centre, y + 0.5f - centre) > safe) {
                    ++outside;
                }
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(vehicle, size * size / 20) << "the vehicle is too small to read";
        // Centred across, nose up: the body is in the middle column just
        // above the centre (the centre itself is its cockpit).
        EXPECT_TRUE(Near(At(rgb, size, size / 2, size * 2 / 5), theme.playerColor, 6));
    }
}

// The two sizes are one picture: the large one, sampled at the small one's
// pixel centres, matches it nearly everywhere (edges antialias differently).
TEST(AppIcon, BothSizesDrawTheSamePicture) {
    const int small = 192, large = 512;
    const auto a = AppIcon::Draw(small), b = AppIcon::Draw(large);
    int differing = 0;
    for (int y = 0; y < small; ++y) {
        for (int x = 0; x < small; ++x) {
            const int bx = static_cast<int>((x + 0.5f) * large / small);
            const int by = static_cast<int>((y + 0.5f) * large / small);
            const Rgb8 p = At(a, small, x, y), q = At(b, large, bx, by);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) {
                ++differing;
            }
        }
    }
    EXPECT_LT(differing, small * small / 50);
}

TEST(AppIcon, SizeOutsideOneAtlasCellIsRefused) {
    EXPECT_THROW(AppIcon::Draw(8), std::invalid_argument);
    EXPECT_THROW(AppIcon::Draw(2048), std::invalid_argument);
}

}  // namespace
}  // namespace bv
