#include "content/RunOverlay.h"

#include "content/UiBuilder.h"
#include "core/GameManager.h"
#include "platform/render/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bv {
namespace {

// Above the panels (0) and the close-call effects (50): the fade covers
// everything the game draws.
constexpr int kOverlaySortingOrder = 60;
constexpr float kCountdownClipSeconds = 0.25f;
constexpr Color kFadeColor{0, 0, 0, 0};
constexpr Color kBarBack{0, 0, 0, 0.35f};

template <typename T>
Ref<T> RefOf(T* component) {
    return component ? component->RefTo(component) : Ref<T>();
}

// The background has no moving parts of its own: its two states mark whether
// a run is on screen, for anything in the scene that keys off them.
Animator* AddBackgroundAnimator(GameObject& cameraObject) {
    auto* a = cameraObject.AddComponent<Animator>();
    a->AddState("BackgroundOut", 0);
    a->AddState("BackgroundIn", 0);
    a->AddAnyStateTransition("Background_In", "BackgroundIn");
    a->AddAnyStateTransition("Background_Out", "BackgroundOut");
    return a;
}

// The bar grows into place on "CountdownIn" and folds away on "CountdownOut".
Animator* AddCountdownAnimator(GameObject& canvas, GameObject* bar) {
    auto* a = canvas.AddComponent<Animator>();
    Transform* t = &bar->transform();
    a->AddState("CountdownIdle", 0);
    a->AddState("CountdownIn", kCountdownClipSeconds, false, [t](float n) {
        t->SetLocalScale({1, n, 1});
    });
    a->AddState("CountdownOut", kCountdownClipSeconds, false, [t](float n) {
        t->SetLocalScale({1, 1 - n, 1});
    });
    a->AddAnyStateTransition("CountdownIn", "CountdownIn");
    a->AddAnyStateTransition("CountdownOut", "CountdownOut");
    return a;
}

}  // namespace

void AddRunOverlay(Scene& scene, GameManager& gm, GameObject& cameraObject) {
    UiBuilder ui(scene);
    GameObject* root = scene.CreateObject("RunOverlay");
    root->AddComponent<Canvas>()->sortingOrder = kOverlaySortingOrder;
    GameObject* frame = ui.Element("Frame", root, {0, 0}, {1080, 1920});
    RectTransform* fr = RectTransform::Of(*frame);
    fr->anchorMin = fr->anchorMax = {0.5f, 0.5f};
    fr->SetAnchoredPosition({0, 0});

    // The fade covers the whole screen and takes no taps: the run's own
    // guards decide what a tap during a reset does.
    GameObject* fade = ui.Stretched("Fade", root, false);
    Image* fadeImage = fade->AddComponent<Image>();
    fadeImage->color = kFadeColor;
    fadeImage->raycastTarget = false;
    gm.fadeImageRect = RefOf(RectTransform::Of(*fade));

    GameObject* bar = ui.Element("CountdownBar", frame, {140, 260}, {800, 40}, false);
    Image* back = bar->AddComponent<Image>();
    back->color = kBarBack;
    back->raycastTarget = false;
    Image* fill = ui.AddImage("Fill", bar, {0, 0}, {800, 40}, nullptr, UiColors::kAccent);
    fill->type = ImageType::Filled;
    fill->raycastTarget = false;
    gm.countdownAnimationObject = bar->ref();
    gm.countDownImage = RefOf(fill);

    GameObject* number = ui.Element("NumericalCountdown", frame, {340, 660}, {400, 400}, false);
    Text* digits = ui.AddLabel("Digits", number, {0, 0}, {400, 400}, "3", 300);
    gm.numericalCountdownPanel = number->ref();
    gm.numericalCountdownText = RefOf(digits);

    gm.cameraAnimator = RefOf(AddBackgroundAnimator(cameraObject));
    gm.gameManagerCanvasAnimator = RefOf(AddCountdownAnimator(*root, bar));
}

}  // namespace bv
