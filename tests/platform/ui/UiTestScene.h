#pragma once
// A headless engine with the render and UI systems on the null backend, a
// 1080 x 1920 screen and one canvas, plus helpers that build UI elements by a
// top-left position and size in their parent (anchors and pivot at the
// top-left corner, so numbers read like screen rectangles).
#include <string>

#include "content/Sprites.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

namespace bv::test {

class UiTestScene {
  public:
    explicit UiTestScene(Vec2 screen = {1080, 1920}) {
        Camera::SetScreenSize(screen);
        canvasObject = scene().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    ~UiTestScene() { Camera::SetScreenSize({1080, 1920}); }

    Scene& scene() { return engine.scene(); }
    void Frame() { engine.Frame(FrameNanos(60)); }

    GameObject* Element(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size) {
        GameObject* o = scene().CreateObject(name, &(parent ? parent : canvasObject)->transform());
        RectTransform* r = RectTransform::Of(*o);
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->sizeDelta = size;
        r->SetAnchoredPosition(topLeft);
        return o;
    }
    // A full-canvas panel with a canvas group and, optionally, a background
    // image that swallows taps.
    GameObject* Panel(const std::string& name, bool background = true) {
        GameObject* o = scene().CreateObject(name, &canvasObject->transform());
        RectTransform::Of(*o)->StretchToParent();
        o->AddComponent<CanvasGroup>();
        if (background) {
            o->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
        }
        return o;
    }
    Button* AddButton(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size,
                      int* clicks = nullptr) {
        GameObject* o = Element(name, parent, topLeft, size);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        if (clicks) {
            b->onClick.AddListener([clicks] { ++*clicks; });
        }
        return b;
    }

    Engine engine;
    NullRenderBackend backend;
    RenderSystem render{engine, backend, GameSprites()};
    UISystem ui{engine, &render};
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace bv::test
