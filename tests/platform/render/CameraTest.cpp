/*
 * Checks the camera's mapping between world and screen pixels for several screens, positions and
 * sizes, and that the static main camera is forgotten once its object is destroyed. The screen
 * size is static too, so the first test sets it for each case and ends by setting 1080 x 1920 for
 * whatever runs next.
 */
#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace bv {
namespace {

struct ScreenCase {
    Vec2 screen;
    Vec3 cameraAt;
    float size;
};

TEST(Camera, WorldToScreenAndBackRoundTripsAndPlacesTheViewCorrectly) {
    Engine engine;
    auto* cam = engine.scene().CreateObject("Main Camera")->AddComponent<Camera>();
    const ScreenCase cases[] = {
        {{1080, 1920}, {0, 0, -10}, 5},
        {{540, 960}, {0, 33.1f, -10}, 7.5f},
        {{1920, 1080}, {-2, 4, -10}, 5},
        {{777, 1301}, {0.3f, -8, -10}, 6},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        Camera::SetScreenSize(c.screen);
        cam->transform().SetPosition(c.cameraAt);
        cam->orthographicSize = c.size;
        // The camera's own point is the screen centre; y up in the world is
        // up on screen (smaller y in pixels).
        const Vec2 centre = cam->WorldToScreenPoint(c.cameraAt);
        EXPECT_NEAR(centre.x, c.screen.x / 2, 1e-3f);
        EXPECT_NEAR(centre.y, c.screen.y / 2, 1e-3f);
        const Vec2 top = cam->WorldToScreenPoint(c.cameraAt + Vec3{0, c.size, 0});
        EXPECT_NEAR(top.y, 0, 1e-2f);
        // orthographicSize is half the view's height; the width follows from the screen's aspect.
        // For 1080 x 1920 and size 5 the view is 10 high and 5.625 wide.
        const Rect view = cam->ViewBounds();
        EXPECT_NEAR(view.height(), 2 * c.size, 1e-4f);
        EXPECT_NEAR(view.width() / view.height(), c.screen.x / c.screen.y, 1e-4f);
        // (-3, 40) is outside the view in the first case, so the conversions must not clamp to the
        // screen.
        for (Vec3 w : {Vec3{0, 0, 0}, Vec3{1.5f, -2.25f, 0}, Vec3{-3, 40, 0}}) {
            const Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w));
            EXPECT_NEAR(back.x, w.x, 1e-3f);
            EXPECT_NEAR(back.y, w.y, 1e-3f);
        }
    }
    Camera::SetScreenSize({1080, 1920});
}

TEST(Camera, MainEmptiesWhenItsObjectIsDestroyed) {
    Engine engine;
    auto* cam = engine.scene().CreateObject("Main Camera")->AddComponent<Camera>();
    Camera::SetMain(cam);
    EXPECT_EQ(Camera::main(), cam);
    engine.scene().Destroy(&cam->gameObject());
    // Destroy takes effect in the course of a frame, so one has to run first.
    engine.Frame(FrameNanos(60));
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace bv
