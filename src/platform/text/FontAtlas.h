#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/text/TextMetrics.h"

namespace bv {

// A font's glyphs rasterised once into a coverage image (one byte a pixel, rows
// top to bottom) for a GPU backend to draw text from, together with the same
// font's metrics. Installing it with TextMetrics::SetCurrent makes the UI lay
// text out with exactly the advances the renderer draws.
//
// Glyphs are baked at one size (`bakeSize` pixels to the em) and scaled when
// drawn; a backend's mipmaps keep small text smooth. The set covers ASCII,
// Latin-1 and the typographic marks texts use (quotes, dashes, ellipsis,
// bullet, euro, arrows, check, star); any other character draws and measures
// as '?'.
class FontAtlas final : public TextMetrics {
  public:
    struct Glyph {
        char32_t codePoint = 0;
        float advance = 0;            // pixels at bakeSize
        float left = 0, top = 0;      // quad offset from the pen on the baseline, y down
        float right = 0, bottom = 0;  //   (pixels at bakeSize)
        int x = 0, y = 0, width = 0, height = 0;  // in the image
    };

    // Null and `error` set when the bytes are not a usable TrueType font.
    static std::unique_ptr<FontAtlas> Bake(std::span<const std::uint8_t> ttf, float bakeSize,
                                           std::string& error);
    // The embedded UI font at the size the desktop renderer uses.
    static std::unique_ptr<FontAtlas> BakeEmbedded(std::string& error);

    float Advance(char32_t codePoint, float fontSize) const override;
    float LineHeight(float fontSize) const override;
    // Baseline below the top of a line.
    float Ascent(float fontSize) const { return _ascent * fontSize; }

    // The glyph drawn for a code point (the '?' glyph for one not baked).
    const Glyph& Find(char32_t codePoint) const;
    bool Has(char32_t codePoint) const;

    float bakeSize() const { return _bakeSize; }
    int width() const { return _width; }
    int height() const { return _height; }
    // Rows from the top that hold glyphs (the rest of the image is empty).
    int usedHeight() const { return _usedHeight; }
    const std::vector<std::uint8_t>& coverage() const { return _coverage; }
    double bakeMilliseconds() const { return _bakeMs; }

  private:
    FontAtlas() = default;
    const Glyph* Lookup(char32_t codePoint) const;

    float _bakeSize = 0;
    float _ascent = 0, _lineHeight = 0;  // per pixel of em
    int _width = 0, _height = 0, _usedHeight = 0;
    std::vector<std::uint8_t> _coverage;
    std::vector<Glyph> _glyphs;               // sorted by code point
    std::array<std::int16_t, 256> _latin1{};  // index into _glyphs, -1 none
    const Glyph* _fallback = nullptr;
    double _bakeMs = 0;
};

}  // namespace bv
