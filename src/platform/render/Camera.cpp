/*
 * Converts between world units and screen pixels with one scale for both axes, the screen's height
 * over twice `orthographicSize`, flipping y on the way. The main camera and the screen size are
 * shared by all cameras through the two variables below.
 */
#include "platform/render/Camera.h"

#include "platform/scene/GameObject.h"

namespace bv {
namespace {
Ref<Camera> gMain;
Vec2 gScreen{1080, 1920};
}  // namespace

Camera* Camera::main() {
    return gMain.Get();
}
void Camera::SetMain(Camera* camera) {
    gMain = camera ? camera->RefTo(camera) : Ref<Camera>();
}
Vec2 Camera::ScreenSize() {
    return gScreen;
}
void Camera::SetScreenSize(Vec2 pixels) {
    gScreen = pixels;
}

void Camera::Awake() {
    if (gameObject().tag == MainCameraTag) {
        SetMain(this);
    }
}

// Another camera may have become the main one since; it must keep that role when this one goes.
void Camera::OnDestroy() {
    if (gMain.Get() == this) {
        gMain.Reset();
    }
}

// On a 1080 x 1920 screen with size 5 a unit is 192 pixels, so a point one unit right of and above
// the camera lands at (732, 768).
Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 c = transform().position();
    const float pixelsPerUnit = gScreen.y / (2 * orthographicSize);
    return {gScreen.x / 2 + (world.x - c.x) * pixelsPerUnit,
            gScreen.y / 2 - (world.y - c.y) * pixelsPerUnit};
}

float Camera::pixelsPerUnit() const {
    return orthographicSize > 0 ? gScreen.y / (2 * orthographicSize) : 0.0f;
}

Rect Camera::ViewBounds() const {
    const Vec3 c = transform().position();
    const float halfHeight = orthographicSize;
    const float halfWidth = gScreen.y > 0 ? halfHeight * gScreen.x / gScreen.y : 0.0f;
    return {c.x - halfWidth, c.y - halfHeight, c.x + halfWidth, c.y + halfHeight};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Vec3 c = transform().position();
    const float unitsPerPixel = (2 * orthographicSize) / gScreen.y;
    return {c.x + (screen.x - gScreen.x / 2) * unitsPerPixel,
            c.y - (screen.y - gScreen.y / 2) * unitsPerPixel, 0};
}

}  // namespace bv
