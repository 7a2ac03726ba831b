#pragma once
#include "platform/Math.h"
#include "platform/render/Affine2D.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace bv {

struct DrawList;
class RectTransform;
class SpriteLibrary;

// Where an element is this frame: its rect (relative to its pivot, in its own
// units) and the map from those units to screen pixels.
struct UIGeometry {
    Affine2D toScreen;
    Rect local;

    // The part `r` of the local space on screen: top-left, top-right,
    // bottom-right, bottom-left.
    void Corners(const Rect& r, Vec2 (&out)[4]) const {
        out[0] = toScreen.Apply({r.xMin, r.yMin});
        out[1] = toScreen.Apply({r.xMax, r.yMin});
        out[2] = toScreen.Apply({r.xMax, r.yMax});
        out[3] = toScreen.Apply({r.xMin, r.yMax});
    }
};

// Something drawn in a UI rectangle (Image, Text). A graphic is drawn while it
// is enabled and its object active, after its parent's graphics and before its
// children's, siblings in sibling order. With raycastTarget it takes taps that
// land on it: a tap stops at the topmost such graphic and goes to the nearest
// control at or above it, or nowhere (a panel background blocks what is under
// it). A fully transparent colour still takes taps; a canvas group at alpha 0
// does not (see CanvasGroup).
class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    RectTransform* rectTransform();

  protected:
    // Registers with the object's RectTransform (adding one if it has none).
    // Subclasses that override Awake call this first.
    void Awake() override;

  private:
    friend class UISystem;
    // Appends this frame's draws; `alpha` is the product of the canvas groups above.
    virtual void AddDraws(DrawList& list, const UIGeometry& where, float alpha,
                          const SpriteLibrary& sprites) = 0;
};

}  // namespace bv
