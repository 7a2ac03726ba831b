#include "platform/text/FontAtlas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

TEST_F(FontAtlasTest, TheProgramCarriesTheDejaVuFontItself) {
    const auto embedded = EmbeddedFontData();
    ASSERT_GT(embedded.size(), 100000u);
    // A TrueType file starts with the sfnt version 1.0.
    EXPECT_EQ(embedded[0], 0x00);
    EXPECT_EQ(embedded[1], 0x01);
    EXPECT_EQ(embedded[2], 0x00);
    EXPECT_EQ(embedded[3], 0x00);
    // The same bytes as the font package's file at build time; the atlas
    // above was baked from the embedded copy alone.
    std::ifstream file(BREVANTO_FONT_FILE, std::ios::binary);
    if (file) {
        const std::vector<unsigned char> disk((std::istreambuf_iterator<char>(file)), {});
        EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), disk.begin(), disk.end()));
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
