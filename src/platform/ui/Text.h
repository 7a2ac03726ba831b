#pragma once
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "platform/render/TextAnchor.h"
#include "platform/ui/Graphic.h"

namespace bv {

class TextMetrics;

// A text label set in its rectangle. It does not take taps by default
// (raycastTarget false), so a caption never hides the control under it.
//
// By default the text is drawn as it is, at fontSize, whatever its
// rectangle. With `wrap` its lines are broken to fit the rectangle's width:
// between words, and inside a word only when it is too long for a line of
// its own. With `bestFit` the size shrinks from fontSize, a step at a time
// down to minFontSize, until the set text fits the rectangle in both
// directions with no word broken (at minFontSize it is set as it comes). The
// layout is kept until the text, a setting, the rectangle's size or the
// current TextMetrics change, so a steady label lays nothing out per frame.
class Text final : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false;
    bool bestFit = false;
    float minFontSize = 10;
    // A ring drawn under the glyphs (a second pass of them, offset all round),
    // so the label reads over any picture. Width in canvas units; 0: none.
    // The outline's alpha is multiplied by the label's own.
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;

    // Size of the text at fontSize, unwrapped, with the current TextMetrics.
    Vec2 preferredSize() const;

    struct Layout {
        std::string_view text;  // with the breaks wrapping put in
        float fontSize = 0;     // the size best fit chose
    };
    // How the text is set in a rectangle of `size` (the label's own units).
    // The view is valid until the next layout or change of `text`.
    Layout LayOut(Vec2 size);

  private:
    void AddDraws(DrawList& list, const UIGeometry& where, float alpha,
                  const SpriteLibrary& sprites) override;
    bool LayoutIsCurrent(Vec2 size, const TextMetrics& metrics) const;
    // Sets `_laidOut` at `size` points; true when it fits `box` whole.
    bool SetAt(float size, Vec2 box, const TextMetrics& metrics);

    // What the kept layout was made from, and the layout.
    std::string _source;
    Vec2 _box{-1, -1};
    float _sourceFontSize = -1, _sourceMinFontSize = -1;
    bool _sourceWrap = false, _sourceBestFit = false;
    const TextMetrics* _metrics = nullptr;
    std::string _laidOut;
    float _laidOutSize = 0;
};

}  // namespace bv
