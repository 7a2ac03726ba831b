/*
 * Keeps a canvas's size, scale and transform matched to the screen, and tracks the enabled
 * canvases in one shared list. Awake fits once, so the size is already usable before the UI walk
 * refits it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace bv {
namespace {
ComponentList<Canvas>& List() {
    static ComponentList<Canvas> list;
    return list;
}
}  // namespace

const std::vector<Canvas*>& Canvas::Active() {
    return List().items();
}

Vec2 Canvas::SizeFor(Vec2 screen, Vec2 reference, float& scale) {
    // A zero or negative size would give an infinite, undefined or negative scale, so the
    // reference size comes back at scale 1.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) {
        scale = 1;
        return reference;
    }
    // A 540 x 1200 screen with a 1080 x 1920 reference takes min(0.5, 0.625) = 0.5, giving 1080 x
    // 2400 units.
    scale = std::min(screen.x / reference.x, screen.y / reference.y);
    return {screen.x / scale, screen.y / scale};
}

void Canvas::Fit() {
    const Vec2 screen = Camera::ScreenSize();
    _size = SizeFor(screen, referenceResolution, _scale);
    Transform& t = transform();
    t.SetLocalPosition({screen.x / 2, screen.y / 2, 0});
    t.SetLocalScale({_scale, _scale, 1});
    t.SetLocalEulerAngles({0, 0, 0});
    RectTransform* r = RectTransform::Of(gameObject());
    r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
    r->sizeDelta = _size;
}

void Canvas::Awake() {
    RectTransform* r = RectTransform::Of(gameObject());
    r->_canvas = this;
    Fit();
}

void Canvas::OnEnable() {
    List().Add(this, _listSlot);
}
void Canvas::OnDisable() {
    List().Remove(this, _listSlot);
}

}  // namespace bv
