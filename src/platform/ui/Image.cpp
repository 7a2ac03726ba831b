#include "platform/ui/Image.h"

namespace bv {

void Image::AddDraws(DrawList& list, const UIGeometry& where, float alpha,
                     const SpriteLibrary& sprites) {
    UiDraw d;
    d.kind = UiDraw::Kind::Quad;
    d.object = ownerId();
    d.color = color.WithAlpha(color.a * alpha);
    if (d.color.a <= 0) {
        // Fully transparent (a tap area, a panel faded out): nothing to draw,
        // and on a phone a screen-sized blended quad is not free. Taps find
        // it all the same; they do not go through the draw list.
        return;
    }
    d.picture = picture.get();
    d.sprite = d.picture ? -1 : _lookup.Resolve(sprite, sprites);
    d.uv = d.sprite >= 0 ? sprites.region(d.sprite).uv : Rect{0, 0, 1, 1};
    // A picture has no border to keep.
    d.imageType = d.picture && type == ImageType::Sliced ? ImageType::Simple : type;
    d.borderScale = borderScale;
    Rect area = where.local;
    if (type == ImageType::Filled) {
        const float f = Clamp01(fillAmount);
        d.fillAmount = f;
        if (f <= 0) {
            return;  // an empty bar draws nothing
        }
        const float uvWidth = d.uv.width();
        if (fillOrigin == FillOrigin::Left) {
            area.xMax = area.xMin + area.width() * f;
            d.uv.xMax = d.uv.xMin + uvWidth * f;
        } else {
            area.xMin = area.xMax - area.width() * f;
            d.uv.xMin = d.uv.xMax - uvWidth * f;
        }
    }
    where.Corners(area, d.corners);
    list.ui.push_back(d);
}

}  // namespace bv
