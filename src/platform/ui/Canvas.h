#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/render/ComponentList.h"
#include "platform/scene/Component.h"

namespace bv {

// The root of a screen-space UI, at the scene root (a Canvas with a parent is
// not drawn). Layouts are authored at referenceResolution (1080 x 1920,
// portrait) and scaled to the screen by "expand": the scale is the smaller of
// screen width / reference width and screen height / reference height, so the
// whole reference area is always visible and never cropped, and the canvas
// grows in the other direction to fill the screen exactly. Elements anchored
// to the canvas edges stay on the screen edges (no letterbox bars); content
// laid out within the centred 1080 x 1920 area always fits. On a 1080 x 1920
// or 540 x 960 screen the canvas is exactly 1080 x 1920; on a landscape
// 1920 x 1080 screen it is 3413 x 1920 units.
//
// The canvas keeps its own transform and RectTransform in step with the screen:
// its centre at the screen's centre and its scale the scale factor, so canvas
// units map to screen pixels (origin top-left, y down).
// Canvases draw in ascending sortingOrder (equal orders in creation order);
// taps go to the topmost first.
class Canvas final : public Component {
  public:
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;

    float scaleFactor() const { return _scale; }
    Vec2 size() const { return _size; }  // canvas units
    // Refits to Camera::ScreenSize(); the UI walk calls it every pass.
    void Fit();

    // The expand rule: the canvas size for a screen, and the scale in `scale`.
    static Vec2 SizeFor(Vec2 screen, Vec2 reference, float& scale);

    // Canvases that are active and enabled, in no particular order.
    static const std::vector<Canvas*>& Active();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ComponentList<Canvas>;
    int _listSlot = -1;
    float _scale = 1;
    Vec2 _size{1080, 1920};
};

}  // namespace bv
