#pragma once
#include "platform/Math.h"
#include "platform/text/FontAtlas.h"

namespace bv {

struct UiDraw;

// One glyph of a text as it is drawn: where on screen (top-left, top-right,
// bottom-right, bottom-left), which of the font's glyphs, in which colour.
struct GlyphQuad {
    Vec2 corners[4];
    const FontAtlas::Glyph* glyph = nullptr;
    Color color;
};

// Whoever turns the glyphs into draws (a sprite batch, a benchmark's vertex
// list) gets them one at a time, in drawing order.
class GlyphQuadSink {
  public:
    virtual void Glyph(const GlyphQuad& quad) = 0;

  protected:
    ~GlyphQuadSink() = default;
};

// Lays out a text draw: lines split at '\n', each aligned in the rectangle,
// which may be turned or scaled (the text runs along its top edge and down
// its left edge); upright text starts on whole pixels, which keeps small
// text crisp. An outline is the same glyphs sent first in the outline's
// colour, shifted to points around a circle of the outline's width (16 of
// them once it is wider than a couple of pixels, so that the ring has no gaps
// at glyph corners). Glyphs without ink (spaces) are skipped. Allocates
// nothing.
void LayOutText(const FontAtlas& font, const UiDraw& d, GlyphQuadSink& sink);

}  // namespace bv
