#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/render/DrawList.h"
#include "platform/text/TextMetrics.h"

namespace bv {
namespace {

// Measured extents are sums of many advances: a hair over is still a fit.
constexpr float kFitSlack = 0.01f;
// Best fit tries whole sizes in this step: fine enough that the chosen size
// is at most this much below the largest that fits.
constexpr float kFitStep = 1;

}  // namespace

Vec2 Text::preferredSize() const {
    return TextMetrics::Current().Measure(text, fontSize);
}

bool Text::LayoutIsCurrent(Vec2 size, const TextMetrics& metrics) const {
    return _metrics == &metrics && _box.x == size.x && _box.y == size.y &&
           _sourceFontSize == fontSize && _sourceMinFontSize == minFontSize &&
           _sourceWrap == wrap && _sourceBestFit == bestFit && _source == text;
}

bool Text::SetAt(float size, Vec2 box, const TextMetrics& metrics) {
    if (wrap) {
        metrics.Wrap(text, size, box.x, _laidOut);
    } else {
        _laidOut.assign(text);
    }
    _laidOutSize = size;
    const Vec2 extent = metrics.Measure(_laidOut, size);
    const bool wordsWhole = !wrap || metrics.WidestWord(text, size) <= box.x + kFitSlack;
    return wordsWhole && extent.x <= box.x + kFitSlack && extent.y <= box.y + kFitSlack;
}

Text::Layout Text::LayOut(Vec2 size) {
    if (!wrap && !bestFit) {
        return {text, fontSize};
    }
    const TextMetrics& metrics = TextMetrics::Current();
    if (!LayoutIsCurrent(size, metrics)) {
        _source.assign(text);  // keeps its capacity: no allocation once warm
        _box = size;
        _sourceFontSize = fontSize;
        _sourceMinFontSize = minFontSize;
        _sourceWrap = wrap;
        _sourceBestFit = bestFit;
        _metrics = &metrics;
        const float smallest = std::min(minFontSize, fontSize);
        float at = fontSize;
        while (!SetAt(at, size, metrics) && bestFit && at > smallest) {
            at = std::max(smallest, at - kFitStep);
        }
    }
    return {_laidOut, _laidOutSize};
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
    const Layout set = LayOut({where.local.width(), where.local.height()});
    d.text = set.text;
    // In pixels: the canvas scale and every scale above the label apply.
    const float scale = std::sqrt(std::fabs(where.toScreen.Determinant()));
    d.fontSize = set.fontSize * scale;
    if (outlineWidth > 0 && outlineColor.a > 0) {
        d.outlineWidth = outlineWidth * scale;
        d.outlineColor = outlineColor.WithAlpha(outlineColor.a * color.a * alpha);
    }
    d.alignment = alignment;
    where.Corners(where.local, d.corners);
    list.ui.push_back(d);
}

}  // namespace bv
