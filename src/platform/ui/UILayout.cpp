/*
 * Flattens the canvas trees into one list of visible elements and answers point queries against
 * it. Build sorts the root canvases, and Walk descends each, handing down the screen map, the
 * parent's frame and the state inherited from groups and controls. HitTest reads the finished list
 * backwards, so it answers for the scene as of the last Build, and the element pointer it returns
 * holds only until the next one.
 */
#include "platform/ui/UILayout.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace bv {

UILayout::UILayout() {
    _elements.reserve(512);
    _canvases.reserve(8);
}

void UILayout::Build() {
    _elements.clear();
    _canvases.clear();
    for (Canvas* c : Canvas::Active()) {
        // A canvas inside another canvas is reached by the outer one's walk; starting from it too
        // would list its elements twice.
        if (!c->transform().parent()) {
            _canvases.push_back(c);
        }
    }
    std::sort(_canvases.begin(), _canvases.end(), [](const Canvas* a, const Canvas* b) {
        // std::sort is not stable, so the id settles ties and keeps equal canvases from swapping
        // places between passes.
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->instanceId() < b->instanceId();
    });
    for (Canvas* c : _canvases) {
        c->Fit();
        Walk(c->transform(), Affine2D{}, RectTransform::Frame{}, Inherited{});
    }
}

void UILayout::Walk(Transform& t, const Affine2D& parentMap,
                    const RectTransform::Frame& parentFrame, Inherited state) {
    GameObject& object = t.gameObject();
    if (!object.activeInHierarchy()) {
        return;
    }
    RectTransform* rt = RectTransform::Find(object);
    RectTransform::Frame frame;  // a node without a rect is a point
    if (rt) {
        // Sync may move the local position, so it has to run before the map below reads it.
        rt->Sync(parentFrame);
        frame = {rt->SizeIn(parentFrame.size), rt->pivot};
    }
    const Affine2D map = parentMap * Affine2D::UiTRS(t.localPosition().xy(), t.localEulerAngles(),
                                                     t.localScale().xy());
    if (rt && rt->_group && rt->_group->isActiveAndEnabled()) {
        const CanvasGroup& g = *rt->_group;
        // Nested groups combine: 0.5 inside 0.5 gives 0.25, and a flag turned off above cannot be
        // turned on again below.
        state.alpha *= g.alpha;
        state.interactable = state.interactable && g.interactable;
        state.blocksRaycasts = state.blocksRaycasts && g.blocksRaycasts;
    }
    if (state.alpha <= 0) {
        return;
    }
    if (rt) {
        Selectable* control = rt->_selectable;
        if (control && !control->isActiveAndEnabled()) {
            control = nullptr;
        }
        if (control) {
            state.owner = control;
            // Decided at the control's own node: a group further down, around its caption for
            // example, no longer changes it.
            state.ownerInteractable = control->interactable && state.interactable;
        }
        bool drawn = false, target = control != nullptr;
        for (Graphic* g : rt->_graphics) {
            if (g && g->isActiveAndEnabled()) {
                drawn = true;
                target = target || g->raycastTarget;
            }
        }
        // A control without graphics is listed too, so its bare rectangle can still be tapped.
        if (drawn || control) {
            UIElement e;
            e.rect = rt;
            e.geometry.toScreen = map;
            // The rectangle relative to the pivot: size 100 by 40 with pivot (0.5, 0) spans x -50
            // to 50 and y 0 to 40.
            e.geometry.local = {-frame.pivot.x * frame.size.x, -frame.pivot.y * frame.size.y,
                                (1 - frame.pivot.x) * frame.size.x,
                                (1 - frame.pivot.y) * frame.size.y};
            e.alpha = state.alpha;
            e.blocksRaycasts = state.blocksRaycasts;
            e.raycastTarget = target;
            e.isControl = control != nullptr;
            e.owner = state.owner;
            e.ownerInteractable = state.ownerInteractable;
            _elements.push_back(e);
        }
    }
    const auto& children = t.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Walk(*children[i], map, frame, state);
    }
}

UIHit UILayout::HitTest(Vec2 screen) const {
    for (auto it = _elements.rbegin(); it != _elements.rend(); ++it) {
        const UIElement& e = *it;
        if (!e.blocksRaycasts || !e.raycastTarget) {
            continue;
        }
        Affine2D inverse;
        // The point is taken into the element's own units, so rotated and scaled rectangles are
        // tested exactly. A map without an inverse, such as one with zero scale, covers nothing.
        if (!e.geometry.toScreen.Invert(inverse) ||
            !e.geometry.local.Contains(inverse.Apply(screen))) {
            continue;
        }
        UIHit hit;
        hit.element = &e;
        // A target without a usable control still ends the search, so it shields whatever lies
        // under it.
        if (e.owner && e.ownerInteractable) {
            hit.control = e.owner;
        }
        return hit;
    }
    return {};
}

}  // namespace bv
