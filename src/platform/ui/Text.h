#pragma once
#include <string>

#include "platform/Math.h"
#include "platform/render/TextAnchor.h"
#include "platform/ui/Graphic.h"

namespace bv {

// A text label set in its rectangle. It does not take taps by default
// (raycastTarget false), so a caption never hides the control under it.
class Text final : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;

    // Size of the set text with the current TextMetrics.
    Vec2 preferredSize() const;

  private:
    void AddDraws(DrawList& list, const UIGeometry& where, float alpha,
                  const SpriteLibrary& sprites) override;
};

}  // namespace bv
