/*
 * Works out an element's size and place from its anchors, pivot and parent, and holds links to the
 * UI components on the same object. The anchored position is not stored: it is the local position
 * minus a cached anchor reference, which Sync moves along when the parent's frame or the anchors
 * change. Size queries read the parents afresh, while screen queries first sync the chain of
 * RectTransforms from the top down.
 */
#include "platform/ui/RectTransform.h"

#include <typeinfo>

#include "platform/device/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace bv {
namespace {
Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

RectTransform* RectTransform::Find(const GameObject& object) {
    // RectTransform is final, so comparing the dynamic type is exact and much
    // cheaper than a dynamic_cast; the UI walk asks this for every node.
    for (const auto& c : object.components()) {
        // Dereferenced outside typeid: clang warns on a call inside it.
        const Component& component = *c;
        if (typeid(component) == typeid(RectTransform)) {
            return static_cast<RectTransform*>(c.get());
        }
    }
    return nullptr;
}

RectTransform* RectTransform::Of(GameObject& object) {
    if (RectTransform* r = Find(object)) {
        return r;
    }
    return object.AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    // A second RectTransform stops here without collecting components, as Find returns the first
    // for every lookup.
    if (Find(gameObject()) != this) {
        Log::Warning("UI element " + gameObject().name +
                     " has two RectTransforms; only the first is used");
        return;
    }
    // Components that woke before this one registered nowhere; pick them up.
    for (const auto& c : gameObject().components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            Register(g);
        } else if (auto* s = dynamic_cast<Selectable*>(c.get())) {
            Register(s);
        } else if (auto* cg = dynamic_cast<CanvasGroup*>(c.get())) {
            Register(cg);
        } else if (auto* canvas = dynamic_cast<Canvas*>(c.get())) {
            _canvas = canvas;
        }
    }
}

void RectTransform::Register(Graphic* graphic) {
    // Both a graphic's own Awake and the scan in RectTransform::Awake can register it. All slots
    // are checked for it before an empty one is filled, or it could take two.
    for (Graphic*& slot : _graphics) {
        if (slot == graphic) {
            return;
        }
    }
    for (Graphic*& slot : _graphics) {
        if (!slot) {
            slot = graphic;
            return;
        }
    }
    Log::Warning("UI element " + gameObject().name +
                 " has more than two graphics; extra ones are not drawn");
}
void RectTransform::Register(Selectable* selectable) {
    // The first one registered wins; later ones are ignored silently.
    if (!_selectable) {
        _selectable = selectable;
    }
}
void RectTransform::Register(CanvasGroup* group) {
    if (!_group) {
        _group = group;
    }
}

Vec2 RectTransform::anchoredPosition() const {
    const Vec3 p = transform().localPosition();
    return {p.x - _anchorRef.x, p.y - _anchorRef.y};
}

// Keeps z, and counts from the reference of the last Sync; a later Sync preserves the offset set
// here.
void RectTransform::SetAnchoredPosition(Vec2 position) {
    Vec3 p = transform().localPosition();
    p.x = _anchorRef.x + position.x;
    p.y = _anchorRef.y + position.y;
    transform().SetLocalPosition(p);
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

void RectTransform::SetSize(Vec2 size) {
    // The inverse of SizeIn: with anchors 0 to 1 in a parent 1080 wide, a width of 1000 stores
    // -80. Between spread anchors the element still resizes with its parent afterwards.
    const Vec2 parent = ParentFrame().size;
    sizeDelta = size - Mul(anchorMax - anchorMin, parent);
}

RectTransform::Frame RectTransform::ParentFrame() const {
    const Transform* p = transform().parent();
    if (!p) {
        return {};
    }
    const RectTransform* r = Find(p->gameObject());
    if (!r) {
        return {};
    }
    // size() asks the parent's own parent in turn, so this climbs until an object has no parent or
    // no RectTransform.
    return {r->size(), r->pivot};
}

Vec2 RectTransform::SizeIn(Vec2 parentSize) const {
    return Mul(anchorMax - anchorMin, parentSize) + sizeDelta;
}

Vec2 RectTransform::size() const {
    return SizeIn(ParentFrame().size);
}

Rect RectTransform::rect() const {
    const Vec2 s = size();
    // Relative to the pivot: a width of 200 with pivot 0.25 spans -50 to 150.
    return {-pivot.x * s.x, -pivot.y * s.y, (1 - pivot.x) * s.x, (1 - pivot.y) * s.y};
}

Vec2 RectTransform::AnchorReference(const Frame& parent) const {
    // The parent's minimum corner measured from its pivot, the origin of the children's local
    // positions. For a parent 400 wide with pivot 0.5 this is -200; anchors 0 and 1 then give -200
    // and 200, and an own pivot of 0.25 puts the reference at -100.
    const Vec2 parentMin = Mul(parent.pivot, parent.size) * -1.0f;
    const Vec2 aMin = parentMin + Mul(anchorMin, parent.size);
    const Vec2 aMax = parentMin + Mul(anchorMax, parent.size);
    return aMin + Mul(aMax - aMin, pivot);
}

// Moves the element by the change of reference, so its anchored position survives: when the
// reference goes from 100 to 150, a local x of 120 becomes 170 and the offset stays 20. Position
// and cached reference must change together.
void RectTransform::Sync(const Frame& parent) {
    const Vec2 ref = AnchorReference(parent);
    if (ref == _anchorRef) {
        return;
    }
    Vec3 p = transform().localPosition();
    p.x += ref.x - _anchorRef.x;
    p.y += ref.y - _anchorRef.y;
    transform().SetLocalPosition(p);
    _anchorRef = ref;
}

Affine2D RectTransform::SyncedToScreen(Frame& ownFrame) {
    // Up to the root first, then back down: each element is synced against its
    // parent's fresh frame, exactly as the per-frame walk does.
    Frame parentFrame;
    Affine2D parentMap;
    const Transform* p = transform().parent();
    if (p) {
        if (RectTransform* pr = Find(p->gameObject())) {
            parentMap = pr->SyncedToScreen(parentFrame);
        } else {
            // A parent without a RectTransform has no frame to pass on, so parentFrame keeps its
            // defaults and the plain transforms are multiplied up to the root, each ancestor on
            // the left.
            Affine2D up;
            for (const Transform* t = p; t; t = t->parent()) {
                up = Affine2D::UiTRS(t->localPosition().xy(), t->localEulerAngles(),
                                     t->localScale().xy()) *
                     up;
            }
            parentMap = up;
        }
    } else if (_canvas) {
        // A root canvas must take the current screen size before its own frame is computed,
        // because the elements below are laid out from that frame.
        _canvas->Fit();
    }
    // Must come before the local position is read below, since it may move it.
    Sync(parentFrame);
    ownFrame = {SizeIn(parentFrame.size), pivot};
    const Transform& t = transform();
    return parentMap *
           Affine2D::UiTRS(t.localPosition().xy(), t.localEulerAngles(), t.localScale().xy());
}

void RectTransform::GetScreenCorners(Vec2 (&corners)[4]) {
    Frame own;
    const Affine2D m = SyncedToScreen(own);
    // Uses the frame just computed; rect() would climb the parents again.
    const Rect r{-pivot.x * own.size.x, -pivot.y * own.size.y, (1 - pivot.x) * own.size.x,
                 (1 - pivot.y) * own.size.y};
    corners[0] = m.Apply({r.xMin, r.yMin});
    corners[1] = m.Apply({r.xMax, r.yMin});
    corners[2] = m.Apply({r.xMax, r.yMax});
    corners[3] = m.Apply({r.xMin, r.yMax});
}

Rect RectTransform::ScreenBounds() {
    Vec2 c[4];
    GetScreenCorners(c);
    return BoundsOf(c);
}

Vec2 RectTransform::ScreenCenter() {
    Vec2 c[4];
    GetScreenCorners(c);
    // The midpoint of opposite corners is the centre even when the element is rotated. It is the
    // rectangle's centre, not the pivot.
    return (c[0] + c[2]) * 0.5f;
}

}  // namespace bv
