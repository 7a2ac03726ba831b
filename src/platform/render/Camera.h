#pragma once
#include "platform/Math.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace bv {

// Orthographic camera looking down -z at its object's position; the world
// x = 0 line is the screen's vertical centre line. Screen points are pixels
// with the origin at the top-left corner and y growing downwards (the same
// space as Input's taps and the UI); world y grows upwards.
class Camera : public Component {
  public:
    float orthographicSize = 5.0f;  // half the view's height in world units
    Color backgroundColor{0, 0, 0, 1};
    // The camera the frame is drawn with: the one last set, or else the last
    // one to wake on an object tagged MainCameraTag.
    static constexpr const char* MainCameraTag = "MainCamera";
    static Camera* main();
    static void SetMain(Camera* camera);
    static Vec2 ScreenSize();  // pixels
    static void SetScreenSize(Vec2 pixels);

    Vec2 WorldToScreenPoint(Vec3 world) const;  // pixels, origin top-left
    Vec3 ScreenToWorldPoint(Vec2 screen) const;

    float pixelsPerUnit() const;
    // The world rectangle the screen shows.
    Rect ViewBounds() const;

  protected:
    // A tagged camera becomes the main one when it wakes, not when it is
    // built: a scene built over several frames does not take the screen from
    // the scene still showing until it replaces it.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace bv
