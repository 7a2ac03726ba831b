#include "content/ServiceTemplates.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/DebugController.h"
#include "services/ScreenCapture.h"

namespace bv {
namespace {
// Above every panel, so that nothing covers the banner in the picture.
constexpr int kOverlaySortingOrder = 1000;
constexpr Color kBanner{0.05f, 0.06f, 0.1f, 0.85f};
constexpr Color kLevelLabel{0.98f, 0.78f, 0.22f, 1};
// The picture is the middle 1080 x 1080 of the reference canvas; the banner
// runs along its top edge.
constexpr Vec2 kBannerSize{1080, 180};
constexpr float kBannerCentreY = -540 + 90;
constexpr float kLabelFontSize = 110;
}  // namespace

Template ScreenCaptureTemplate() {
    return [](Scene& scene) -> GameObject* {
        Scene::BuildScope scope(scene);
        GameObject* root = scene.CreateObject("ScreenCapture");
        root->AddComponent<Canvas>()->sortingOrder = kOverlaySortingOrder;
        RectTransform::Of(*root);

        GameObject* overlay = scene.CreateObject("ScreenShot", &root->transform());
        RectTransform::Of(*overlay)->StretchToParent();

        GameObject* banner = scene.CreateObject("Banner", &overlay->transform());
        auto* bannerRect = RectTransform::Of(*banner);
        bannerRect->sizeDelta = kBannerSize;
        bannerRect->SetAnchoredPosition({0, kBannerCentreY});
        auto* bannerImage = banner->AddComponent<Image>();
        bannerImage->color = kBanner;
        bannerImage->raycastTarget = false;

        GameObject* label = scene.CreateObject("LevelText", &banner->transform());
        RectTransform::Of(*label)->StretchToParent();
        auto* levelText = label->AddComponent<Text>();
        levelText->fontSize = kLabelFontSize;
        levelText->color = kLevelLabel;
        levelText->text = "LEVEL 1";

        auto* capture = root->AddComponent<ScreenCapture>();
        capture->levelText = levelText->RefTo(levelText);
        capture->screenShot = overlay->ref();
        overlay->SetActive(false);
        return root;
    };
}

Template DebugConsoleTemplate() {
    return [](Scene& scene) -> GameObject* {
        GameObject* root = scene.CreateObject("DebugController");
        root->AddComponent<DebugController>();
        return root;
    };
}

}  // namespace bv
