#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace bv {

class Canvas;
class Selectable;

// One visible UI element of this pass, in drawing order.
struct UIElement {
    RectTransform* rect = nullptr;
    UIGeometry geometry;
    float alpha = 1;              // product of the canvas groups' alphas above
    bool blocksRaycasts = true;   // no group above lets taps through
    bool raycastTarget = false;   // a control, or an enabled graphic with raycastTarget
    bool isControl = false;       // this element is `owner`'s own node
    Selectable* owner = nullptr;  // nearest enabled control at or above
    bool ownerInteractable = false;
};

struct UIHit {
    const UIElement* element = nullptr;  // the topmost element under the point
    Selectable* control = nullptr;       // set when that element's control takes the tap
};

// Lays out every canvas and lists what is visible, in drawing order: canvases
// by sortingOrder, each walked depth first, a parent before its children,
// siblings in sibling order. Skipped: inactive objects, and subtrees under a
// canvas group at alpha 0. Every RectTransform walked is synced to its parent
// on the way (see RectTransform). Buffers are reused between passes.
class UILayout {
  public:
    UILayout();
    void Build();
    const std::vector<UIElement>& elements() const { return _elements; }
    // The topmost tap target under a screen point (respecting drawing order,
    // canvas groups and raycast targets).
    UIHit HitTest(Vec2 screen) const;

  private:
    struct Inherited {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        Selectable* owner = nullptr;
        bool ownerInteractable = false;
    };
    void Walk(Transform& t, const Affine2D& parentMap, const RectTransform::Frame& parentFrame,
              Inherited state);

    std::vector<UIElement> _elements;
    std::vector<Canvas*> _canvases;
};

}  // namespace bv
