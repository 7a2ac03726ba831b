#pragma once
#include "platform/Math.h"
#include "platform/render/Rect.h"

namespace bv {

// One of the pieces a sliced sprite is drawn in.
struct SlicedQuad {
    Vec2 corners[4];  // top-left, top-right, bottom-right, bottom-left
    Rect uv;
};

// Cuts the quad `corners` (top-left, top-right, bottom-right, bottom-left, in
// any units and turned any way) into up to nine pieces, so that a rounded
// sprite keeps its corners whatever size it is drawn at: the four corner
// pieces are `border` wide and high and show the outer `uvBorder` of the
// sprite's `uv`, the edge pieces stretch along their edge, the centre both
// ways. A quad narrower (or lower) than two borders takes half its width
// (height) for each border, and that share of the border's uv, so the
// corners meet in the middle instead of overlapping. Pieces with no area are
// left out. Returns how many pieces were written.
int NineSlice(const Vec2 (&corners)[4], Vec2 border, const Rect& uv, Vec2 uvBorder,
              SlicedQuad (&out)[9]);

}  // namespace bv
