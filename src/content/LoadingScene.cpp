/*
 * Builds in code the small scene shown while the game scene is brought in: a camera with a plain
 * backdrop, a canvas with the game's title, and a progress bar made of two images. The inner image
 * starts empty and is handed to the Loader, which is the one piece the caller gets back.
 */
#include "content/LoadingScene.h"

#include "content/Texts.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/Loader.h"

namespace bv {
namespace {
constexpr Color kBackdrop{0.07f, 0.08f, 0.13f, 1};
constexpr Color kBarTrack{1, 1, 1, 0.15f};
constexpr Color kBarFill{0.98f, 0.78f, 0.22f, 1};
constexpr Color kTitle{1, 1, 1, 1};
}  // namespace

Loader* BuildLoadingScene(Scene& scene) {
    // Holds the wake-up hooks back while the scene is put together, so the Loader does not wake
    // before its loadingBar is set.
    Scene::BuildScope scope(scene);

    GameObject* cameraObject = scene.CreateObject("Loading Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = kBackdrop;
    Camera::SetMain(camera);

    GameObject* canvasObject = scene.CreateObject("Loading Canvas");
    canvasObject->AddComponent<Canvas>();
    RectTransform::Of(*canvasObject);

    GameObject* title = scene.CreateObject("Title", &canvasObject->transform());
    auto* titleRect = RectTransform::Of(*title);
    titleRect->sizeDelta = {900, 200};
    titleRect->SetAnchoredPosition({0, -160});
    auto* titleText = title->AddComponent<Text>();
    titleText->text = texts::kGameTitle;
    titleText->fontSize = 120;
    titleText->color = kTitle;

    GameObject* track = scene.CreateObject("LoadingTrack", &canvasObject->transform());
    auto* trackRect = RectTransform::Of(*track);
    trackRect->sizeDelta = {720, 36};
    trackRect->SetAnchoredPosition({0, 120});
    auto* trackImage = track->AddComponent<Image>();
    trackImage->sprite = Sprite{"UIButton"};
    trackImage->color = kBarTrack;
    trackImage->raycastTarget = false;

    // A child of the track, stretched over it, so a change to the track's size or place carries
    // the bar along.
    GameObject* bar = scene.CreateObject("LoadingBar", &track->transform());
    RectTransform::Of(*bar)->StretchToParent();
    auto* barImage = bar->AddComponent<Image>();
    barImage->sprite = Sprite{"UIButton"};
    barImage->type = ImageType::Filled;
    // With the Filled type this share, not the rect's width, decides how much shows: 0 is an empty
    // bar, 1 a full one.
    barImage->fillAmount = 0;
    barImage->color = kBarFill;
    barImage->raycastTarget = false;

    auto* loader = scene.CreateObject("Loader")->AddComponent<Loader>();
    loader->loadingBar = barImage->RefTo(barImage);
    return loader;
}

}  // namespace bv
