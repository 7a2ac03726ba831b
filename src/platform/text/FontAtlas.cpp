/*
 * Turns TrueType bytes into one coverage image plus a glyph table, then answers metric queries
 * from that table. Bake packs three sets of code points, doubling the image height until they fit,
 * and copies the packer's results into glyph records. It then sorts the records, indexes the
 * Latin-1 ones and finds the '?' fallback, in that order, because the index and the fallback refer
 * to places in the sorted vector. Find and Advance go through Lookup and end at the fallback when
 * a code point was not baked.
 */
#include "platform/text/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <chrono>

#include "platform/text/EmbeddedFont.h"

namespace bv {
namespace {

// Large enough that titles scale down from it (mipmaps), small enough that the
// whole set packs into 1024 x 512.
constexpr float kDesktopBakeSize = 56.0f;
constexpr int kAtlasWidth = 1024;
constexpr int kMaxAtlasHeight = 4096;
constexpr int kPadding = 2;  // keeps neighbours out of the filtered footprint

constexpr int kExtraCodePoints[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
    0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0xFFFD,
};

}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::BakeEmbedded(std::string& error) {
    return Bake(EmbeddedFontData(), kDesktopBakeSize, error);
}

std::unique_ptr<FontAtlas> FontAtlas::Bake(std::span<const std::uint8_t> ttf, float bakeSize,
                                           std::string& error) {
    const auto start = std::chrono::steady_clock::now();
    stbtt_fontinfo info;
    if (ttf.size() < 12 || bakeSize <= 0 || stbtt_GetFontOffsetForIndex(ttf.data(), 0) < 0 ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = "the UI font could not be read";
        return nullptr;
    }

    std::vector<int> extra(std::begin(kExtraCodePoints), std::end(kExtraCodePoints));
    stbtt_pack_range ranges[3] = {};
    std::vector<stbtt_packedchar> ascii(95), latin(96), extras(extra.size());
    // STBTT_POINT_SIZE makes the size mean pixels to the em rather than ascent-to-descent height,
    // which matches the em scale used for the line metrics below. The first two ranges are runs,
    // 32 to 126 and 160 to 255; the third starts at 0 with an explicit list of code points.
    ranges[0] = {STBTT_POINT_SIZE(bakeSize), 32, nullptr, 95, ascii.data(), 0, 0};
    ranges[1] = {STBTT_POINT_SIZE(bakeSize), 160, nullptr, 96, latin.data(), 0, 0};
    ranges[2] = {STBTT_POINT_SIZE(bakeSize),
                 0,
                 extra.data(),
                 static_cast<int>(extra.size()),
                 extras.data(),
                 0,
                 0};

    auto atlas = std::unique_ptr<FontAtlas>(new FontAtlas());
    int height = 256;
    // Tries heights 256, 512, 1024, 2048 and 4096 in turn and gives up after the last.
    for (;; height *= 2) {
        if (height > kMaxAtlasHeight) {
            error = "the UI font does not fit its atlas";
            return nullptr;
        }
        // A failed attempt may already have drawn some glyphs, so the next one starts from a
        // cleared image of the new size.
        atlas->_coverage.assign(static_cast<std::size_t>(kAtlasWidth) * height, 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, atlas->_coverage.data(), kAtlasWidth, height, 0, kPadding,
                             nullptr)) {
            error = "the UI font atlas could not be made";
            return nullptr;
        }
        const int packed = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 3);
        stbtt_PackEnd(&pack);
        if (packed) {
            break;
        }
    }
    atlas->_width = kAtlasWidth;
    atlas->_height = height;
    atlas->_bakeSize = bakeSize;

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    // The metrics come in font units and are stored per pixel of em. Descent is negative below the
    // baseline, so subtracting it adds: with 2000 units to the em, ascent 1900, descent -500 and
    // gap 0 give a line height of 1.2.
    atlas->_ascent = static_cast<float>(ascent) * emScale;
    atlas->_lineHeight = static_cast<float>(ascent - descent + gap) * emScale;

    // Space and no-break space pass without the glyph check, since text needs their advance even
    // when there is nothing to draw.
    auto add = [&](char32_t cp, const stbtt_packedchar& c) {
        // A code point the font lacks comes back as the font's missing glyph;
        // leave it out so it falls back to '?' like any other.
        if (cp != ' ' && cp != 0xA0 && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) {
            return;
        }
        Glyph g;
        g.codePoint = cp;
        g.advance = c.xadvance;
        g.left = c.xoff;
        g.top = c.yoff;
        g.right = c.xoff2;
        g.bottom = c.yoff2;
        g.x = c.x0;
        g.y = c.y0;
        g.width = c.x1 - c.x0;
        g.height = c.y1 - c.y0;
        atlas->_glyphs.push_back(g);
        atlas->_usedHeight = std::max(atlas->_usedHeight, g.y + g.height);
    };
    for (int i = 0; i < 95; ++i) {
        add(static_cast<char32_t>(32 + i), ascii[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 96; ++i) {
        add(static_cast<char32_t>(160 + i), latin[static_cast<std::size_t>(i)]);
    }
    for (std::size_t i = 0; i < extra.size(); ++i) {
        add(static_cast<char32_t>(extra[i]), extras[i]);
    }
    // Lookup's binary search relies on this order. The vector must not change after this point,
    // because _latin1 holds indices into it and _fallback a pointer.
    std::sort(atlas->_glyphs.begin(), atlas->_glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.codePoint < b.codePoint; });
    atlas->_latin1.fill(-1);
    for (std::size_t i = 0; i < atlas->_glyphs.size(); ++i) {
        const char32_t cp = atlas->_glyphs[i].codePoint;
        if (cp < 256) {
            atlas->_latin1[cp] = static_cast<std::int16_t>(i);
        }
    }
    // Find dereferences _fallback without a check, so an atlas without '?' is never handed out.
    atlas->_fallback = atlas->Lookup('?');
    if (!atlas->_fallback) {
        error = "the UI font has no question mark";
        return nullptr;
    }
    atlas->_bakeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return atlas;
}

// Null when the code point was not baked. Below 256 it is one array read, where -1 covers control
// codes and characters the font lacks; above that it is a binary search.
const FontAtlas::Glyph* FontAtlas::Lookup(char32_t cp) const {
    if (cp < 256) {
        const int i = _latin1[cp];
        return i >= 0 ? &_glyphs[static_cast<std::size_t>(i)] : nullptr;
    }
    const auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), cp,
                                     [](const Glyph& g, char32_t c) { return g.codePoint < c; });
    return it != _glyphs.end() && it->codePoint == cp ? &*it : nullptr;
}

bool FontAtlas::Has(char32_t cp) const {
    return Lookup(cp) != nullptr;
}

const FontAtlas::Glyph& FontAtlas::Find(char32_t cp) const {
    const Glyph* g = Lookup(cp);
    return g ? *g : *_fallback;
}

// Scales from the baked size: an advance of 28 baked at 56 becomes 7 at font size 14.
float FontAtlas::Advance(char32_t cp, float fontSize) const {
    return Find(cp).advance * fontSize / _bakeSize;
}

// _lineHeight is already per pixel of em, so unlike Advance this does not divide by the baked
// size.
float FontAtlas::LineHeight(float fontSize) const {
    return _lineHeight * fontSize;
}

}  // namespace bv
