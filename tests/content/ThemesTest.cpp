/*
 * Works out the contrast between two colours and holds the course themes to a minimum ratio, with
 * a separate test of the formula on known pairs; it also requires opaque colours and no two equal
 * themes.
 */
#include "content/Themes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// WCAG 2 relative luminance of an sRGB colour and the contrast ratio of two.
double Channel(float c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(bv::Color c) {
    return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
double Contrast(bv::Color a, bv::Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black against
    // white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TEST(Themes, ContrastFormulaMatchesKnownRatios) {
    EXPECT_NEAR(Contrast(bv::Rgb(0x000000), bv::Rgb(0xFFFFFF)), 21.0, 1e-9);
    EXPECT_NEAR(Contrast(bv::Rgb(0x777777), bv::Rgb(0xFFFFFF)), 4.48, 0.01);
    EXPECT_NEAR(Contrast(bv::Rgb(0x123456), bv::Rgb(0x123456)), 1.0, 1e-12);
}

TEST(Themes, EnoughThemesAndEveryShapeReadsAgainstItsPath) {
    const auto& themes = bv::CourseThemes().themes;
    ASSERT_GE(themes.size(), 8u);
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const bv::Theme& t = themes[i];
        EXPECT_GE(Contrast(t.obstacleColor, t.pathColor), 3.0) << "theme " << i << " obstacle";
        EXPECT_GE(Contrast(t.playerColor, t.pathColor), 3.0) << "theme " << i << " vehicle";
        EXPECT_GE(Contrast(t.coinColor, t.pathColor), 3.0) << "theme " << i << " coin";
        for (bv::Color c :
             {t.backgroundColor, t.pathColor, t.obstacleColor, t.playerColor, t.coinColor}) {
            // Luminance ignores alpha, so the ratios above hold only for opaque colours.
            EXPECT_EQ(c.a, 1.0f) << "theme " << i;
        }
        // Looks only at earlier themes, so each pair is compared once.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(themes[j], t) << "themes " << j << " and " << i << " are the same";
        }
    }
}
