/*
 * Turns one text draw into positioned glyph quads and sends them to a sink. LayOutText runs the
 * whole layout once per outline point and once more for the fill, so the fill comes last and lies
 * on top. Each run works in lengths along the rectangle's top and left edges and maps them to the
 * screen only when a quad is built.
 */
#include "platform/render/TextQuads.h"

#include <cmath>
#include <string_view>

#include "platform/render/DrawList.h"
#include "platform/text/Utf8.h"

namespace bv {
namespace {

Vec2 Normalised(Vec2 v, Vec2 fallback) {
    const float len = v.Length();
    return len > 1e-6f ? v * (1.0f / len) : fallback;
}

void LayOutGlyphs(const FontAtlas& font, const UiDraw& d, Vec2 shift, Color color,
                  GlyphQuadSink& sink) {
    const float size = d.fontSize;
    const float scale = size / font.bakeSize();
    const Vec2 origin = d.corners[0];
    const Vec2 ex = d.corners[1] - d.corners[0], ey = d.corners[3] - d.corners[0];
    const float w = ex.Length(), h = ey.Length();
    const Vec2 ux = Normalised(ex, {1, 0}), uy = Normalised(ey, {0, 1});
    const bool upright = std::fabs(ux.x - 1) < 1e-4f && std::fabs(uy.y - 1) < 1e-4f;

    // A trailing '\n' counts as one more, empty line and so shifts centred and bottom text up.
    int lines = 1;
    for (char c : d.text) {
        lines += c == '\n';
    }
    const float lineHeight = font.LineHeight(size);
    const float block = lineHeight * static_cast<float>(lines);
    // Relies on the enum's order of three rows of three: MiddleRight is 5, so column 2, row 1.
    const int anchor = static_cast<int>(d.alignment);
    const int column = anchor % 3, row = anchor / 3;  // left/centre/right, upper/middle/lower
    // Two lines of 20 in a height of 100 start at (100 - 40) / 2 = 30 when centred.
    const float top = row == 0 ? 0 : (row == 1 ? (h - block) / 2 : h - block);

    GlyphQuad quad;
    quad.color = color;
    std::size_t start = 0;
    for (int line = 0; line < lines; ++line) {
        std::size_t end = d.text.find('\n', start);
        if (end == std::string_view::npos) {
            end = d.text.size();
        }
        const std::string_view text = d.text.substr(start, end - start);
        float width = 0;
        for (std::size_t i = 0; i < text.size();) {
            width += font.Advance(utf8::DecodeNext(text, i), size);
        }
        float pen = column == 0 ? 0 : (column == 1 ? (w - width) / 2 : w - width);
        float baseline = top + lineHeight * static_cast<float>(line) + font.Ascent(size);
        if (upright) {
            // Rounds the position on screen, not the offset in the rectangle. The outline shift is
            // added afterwards, so its copies keep their exact distance from the fill.
            pen = std::round(origin.x + pen) - origin.x;
            baseline = std::round(origin.y + baseline) - origin.y;
        }
        pen += shift.x;
        baseline += shift.y;
        for (std::size_t i = 0; i < text.size();) {
            const FontAtlas::Glyph& g = font.Find(utf8::DecodeNext(text, i));
            if (g.width > 0 && g.height > 0) {
                const float x0 = pen + g.left * scale, x1 = pen + g.right * scale;
                const float y0 = baseline + g.top * scale, y1 = baseline + g.bottom * scale;
                quad.corners[0] = origin + ux * x0 + uy * y0;
                quad.corners[1] = origin + ux * x1 + uy * y0;
                quad.corners[2] = origin + ux * x1 + uy * y1;
                quad.corners[3] = origin + ux * x0 + uy * y1;
                quad.glyph = &g;
                sink.Glyph(quad);
            }
            pen += g.advance * scale;
        }
        // After the last line this is past the end of the text, but the loop stops before using
        // it.
        start = end + 1;
    }
}

}  // namespace

void LayOutText(const FontAtlas& font, const UiDraw& d, GlyphQuadSink& sink) {
    if (d.fontSize <= 0 || d.text.empty()) {
        return;
    }
    if (d.outlineWidth > 0 && d.outlineColor.a > 0) {
        const int points = d.outlineWidth > 2.5f ? 16 : 8;
        for (int i = 0; i < points; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
            LayOutGlyphs(font, d,
                         {std::cos(angle) * d.outlineWidth, std::sin(angle) * d.outlineWidth},
                         d.outlineColor, sink);
        }
    }
    LayOutGlyphs(font, d, {0, 0}, d.color, sink);
}

}  // namespace bv
