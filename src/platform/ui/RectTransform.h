#pragma once
#include "platform/Math.h"
#include "platform/render/Affine2D.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace bv {

class Canvas;
class CanvasGroup;
class Graphic;
class GameObject;
class Selectable;

// The rectangle of a UI element, laid out in its parent's rectangle.
//
// UI space: x right, y DOWN, in canvas units (the canvas maps them to screen
// pixels, see Canvas). An anchor of (0, 0) is the parent's top-left corner and
// (1, 1) its bottom-right; a pivot of (0, 0) is this rect's top-left corner.
// Rotations are 3D ones seen face on, as in the world (Affine2D::UiTRS): a
// positive z rotation turns an element counter-clockwise on screen, and half a
// turn about y shows it mirrored left to right.
//
// The element's size is (anchorMax - anchorMin) * parentSize + sizeDelta. Its
// pivot sits at the anchor reference point (the point of the anchor box at the
// pivot's fraction) plus anchoredPosition. The Transform's local position is
// the true position (tweens move it; local scale and rotation act as usual);
// anchoredPosition is that position relative to the anchor reference. When the
// reference moves (the parent is resized, the anchors or the pivot change, the
// element is put under another parent), the next layout moves the local
// position along, so anchoredPosition is kept. Before an element's first
// layout, its local position therefore counts as its anchored position.
//
// Under a canvas at the scene root, Transform::position() is the screen point
// in pixels (origin top-left), so world-space moves of UI elements work in
// screen pixels.
class RectTransform final : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent exactly (anchors 0..1, no size delta, no offset).
    void StretchToParent();
    // Sets sizeDelta so that the rect is `size` in the current parent.
    void SetSize(Vec2 size);

    // The rect's size in its own units, and the rect relative to the pivot.
    Vec2 size() const;
    Rect rect() const;

    // Corners on screen (top-left, top-right, bottom-right, bottom-left),
    // brought up to date with the layout of every parent first.
    void GetScreenCorners(Vec2 (&corners)[4]);
    Rect ScreenBounds();
    Vec2 ScreenCenter();

    // The object's RectTransform, added if it has none.
    static RectTransform* Of(GameObject& object);
    // The object's RectTransform or null; cheaper than GetComponent.
    static RectTransform* Find(const GameObject& object);

  protected:
    void Awake() override;

  private:
    friend class UILayout;
    friend class UISystem;
    friend class Graphic;
    friend class Selectable;
    friend class CanvasGroup;
    friend class Canvas;

    struct Frame {
        Vec2 size{0, 0};
        Vec2 pivot{0.5f, 0.5f};
    };
    // Size and pivot of the parent's rect (a parent without one is a point).
    Frame ParentFrame() const;
    Vec2 AnchorReference(const Frame& parent) const;
    Vec2 SizeIn(Vec2 parentSize) const;
    // Moves the local position with the anchor reference (see above).
    void Sync(const Frame& parent);
    // Local-to-screen map of this element, syncing every ancestor on the way.
    Affine2D SyncedToScreen(Frame& ownFrame);

    void Register(Graphic* graphic);
    void Register(Selectable* selectable);
    void Register(CanvasGroup* group);

    Vec2 _anchorRef{0, 0};
    Graphic* _graphics[2] = {nullptr, nullptr};
    Selectable* _selectable = nullptr;
    CanvasGroup* _group = nullptr;
    Canvas* _canvas = nullptr;
};

}  // namespace bv
