#include "platform/text/FontAtlas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text/EmbeddedFont.h"
#include "platform/text/TextMetrics.h"

namespace bv {
namespace {

class FontAtlasTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        font = FontAtlas::BakeEmbedded(error).release();
        ASSERT_NE(font, nullptr) << error;
    }
    static void TearDownTestSuite() {
        TextMetrics::SetCurrent(nullptr);
        delete font;
        font = nullptr;
    }
    void TearDown() override { TextMetrics::SetCurrent(nullptr); }
    static FontAtlas* font;
};
FontAtlas* FontAtlasTest::font = nullptr;

std::vector<std::uint8_t> ReadFontFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A test build that makes no subset (one without fontTools) names none.
#ifndef BREVANTO_FONT_SUBSET_FILE
#define BREVANTO_FONT_SUBSET_FILE ""
#endif

// The web build carries the font's subset, the native build the whole font.
#ifdef __EMSCRIPTEN__
constexpr const char* kEmbeddedFontSource = BREVANTO_FONT_SUBSET_FILE;
#else
constexpr const char* kEmbeddedFontSource = BREVANTO_FONT_FILE;
#endif

TEST_F(FontAtlasTest, TheProgramCarriesTheDejaVuFontItself) {
    const auto embedded = EmbeddedFontData();
    ASSERT_GT(embedded.size(), 10000u);
    // A TrueType file starts with the sfnt version 1.0.
    EXPECT_EQ(embedded[0], 0x00);
    EXPECT_EQ(embedded[1], 0x01);
    EXPECT_EQ(embedded[2], 0x00);
    EXPECT_EQ(embedded[3], 0x00);
    // The same bytes as the font package's file at build time; the atlas
    // above was baked from the embedded copy alone.
    const std::vector<std::uint8_t> disk = ReadFontFile(kEmbeddedFontSource);
    if (!disk.empty()) {
        EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), disk.begin(), disk.end()));
    }
}

// The subset the web build embeds changes nothing a player sees: baked from
// it, the atlas has the same glyphs in the same places with the same pixels
// and metrics as baked from the whole font. A character the atlas bakes but
// the subset's list leaves out would be missing here (drawn as '?').
TEST(FontSubset, BakesTheSameAtlasAsTheWholeFont) {
    const std::string subsetPath = BREVANTO_FONT_SUBSET_FILE;
    if (subsetPath.empty()) {
        GTEST_SKIP() << "skipped: this build made no subset (no Python fontTools)";
    }
    const std::vector<std::uint8_t> whole = ReadFontFile(BREVANTO_FONT_FILE);
    const std::vector<std::uint8_t> cut = ReadFontFile(subsetPath.c_str());
    ASSERT_FALSE(whole.empty());
    ASSERT_FALSE(cut.empty()) << subsetPath;
    EXPECT_LT(cut.size() * 10, whole.size()) << "the subset should be a small part of the font";

    for (float size : {56.0f, 24.0f}) {
        SCOPED_TRACE(size);
        std::string error;
        const auto a = FontAtlas::Bake(whole, size, error);
        ASSERT_NE(a, nullptr) << error;
        const auto b = FontAtlas::Bake(cut, size, error);
        ASSERT_NE(b, nullptr) << error;
        EXPECT_EQ(a->width(), b->width());
        EXPECT_EQ(a->height(), b->height());
        EXPECT_EQ(a->usedHeight(), b->usedHeight());
        EXPECT_FLOAT_EQ(a->LineHeight(size), b->LineHeight(size));
        EXPECT_FLOAT_EQ(a->Ascent(size), b->Ascent(size));
        EXPECT_TRUE(a->coverage() == b->coverage()) << "the glyphs' pixels differ";
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            if (a->Has(cp) != b->Has(cp)) {
                ADD_FAILURE() << "U+" << std::hex << static_cast<int>(cp) << " baked from one only";
            } else if (a->Has(cp)) {
                ASSERT_FLOAT_EQ(a->Advance(cp, size), b->Advance(cp, size)) << static_cast<int>(cp);
            }
        }
    }
}

TEST_F(FontAtlasTest, BakesEveryGlyphTheTextsUseIntoTheImage) {
    EXPECT_EQ(font->width() * font->height(), static_cast<int>(font->coverage().size()));
    for (char32_t cp : {U'A', U'z', U'0', U'?', U'é', U'×', U'€', U'…', U'’', U'★'}) {
        ASSERT_TRUE(font->Has(cp)) << static_cast<int>(cp);
        const FontAtlas::Glyph& g = font->Find(cp);
        EXPECT_GT(g.width, 0);
        EXPECT_GT(g.height, 0);
        EXPECT_LE(g.x + g.width, font->width());
        EXPECT_LE(g.y + g.height, font->height());
        // Some ink inside the glyph's cell.
        int ink = 0;
        for (int y = g.y; y < g.y + g.height; ++y) {
            for (int x = g.x; x < g.x + g.width; ++x) {
                ink += font->coverage()[static_cast<std::size_t>(y * font->width() + x)] > 128;
            }
        }
        EXPECT_GT(ink, 10) << static_cast<int>(cp);
    }
    // A space advances but has nothing to draw.
    EXPECT_GT(font->Advance(U' ', 40), 5.0f);
}

TEST_F(FontAtlasTest, UnknownCharactersDrawAndMeasureAsAQuestionMark) {
    EXPECT_FALSE(font->Has(U'\u4E2D'));
    EXPECT_EQ(&font->Find(U'\u4E2D'), &font->Find(U'?'));
    EXPECT_FLOAT_EQ(font->Advance(U'\u4E2D', 30), font->Advance(U'?', 30));
}

TEST_F(FontAtlasTest, InstalledMetricsAreTheFontsProportionalAdvances) {
    TextMetrics::SetCurrent(font);
    const TextMetrics& m = TextMetrics::Current();
    // DejaVu Sans: 'W' is about three times as wide as 'i'; the fixed metric
    // would make them equal.
    EXPECT_GT(m.Advance(U'W', 40), 2.5f * m.Advance(U'i', 40));
    // Advances scale with the size.
    EXPECT_NEAR(m.Advance(U'W', 80), 2 * m.Advance(U'W', 40), 1e-3f);
    // One em of DejaVu Sans lays lines 1.164 em apart.
    EXPECT_NEAR(m.LineHeight(100), 116.4f, 0.5f);
    const Vec2 size = m.Measure("Wi\nW", 40);
    EXPECT_NEAR(size.x, m.Advance(U'W', 40) + m.Advance(U'i', 40), 1e-3f);
    EXPECT_NEAR(size.y, 2 * m.LineHeight(40), 1e-3f);
}

TEST(FontAtlas, RejectsBytesThatAreNotAFont) {
    std::string error;
    const std::vector<std::uint8_t> junk(4096, 0x5A);
    EXPECT_EQ(FontAtlas::Bake(junk, 56, error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(FontAtlas::Bake({}, 56, error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace bv
