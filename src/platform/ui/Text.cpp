#include "platform/ui/Text.h"

#include <cmath>

#include "platform/render/DrawList.h"
#include "platform/ui/TextMetrics.h"

namespace bv {

Vec2 Text::preferredSize() const {
    return TextMetrics::Current().Measure(text, fontSize);
}

void Text::AddDraws(DrawList& list, const UIGeometry& where, float alpha, const SpriteLibrary&) {
    if (text.empty()) {
        return;
    }
    UiDraw d;
    d.kind = UiDraw::Kind::Text;
    d.object = ownerId();
    d.color = color.WithAlpha(color.a * alpha);
    if (d.color.a <= 0) {
        return;  // fully transparent: nothing to draw
    }
    d.text = text;
    // In pixels: the canvas scale and every scale above the label apply.
    d.fontSize = fontSize * std::sqrt(std::fabs(where.toScreen.Determinant()));
    d.alignment = alignment;
    where.Corners(where.local, d.corners);
    list.ui.push_back(d);
}

}  // namespace bv
