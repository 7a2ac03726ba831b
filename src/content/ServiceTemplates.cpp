#include "content/ServiceTemplates.h"

#include "content/UiBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/DebugController.h"
#include "services/ScreenCapture.h"
#include "services/ShareSheetController.h"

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

Template ShareSheetTemplate() {
    return [](Scene& scene) -> GameObject* {
        Scene::BuildScope scope(scene);
        GameObject* root = scene.CreateObject("ShareSheetCanvas");
        // Above the panels, below the screenshot's own overlay.
        root->AddComponent<Canvas>()->sortingOrder = kOverlaySortingOrder - 1;
        RectTransform::Of(*root);
        auto* controller = root->AddComponent<ShareSheetController>();

        UiBuilder ui(scene);
        GameObject* sheet = ui.Panel("ShareSheet", UiColors::kDim);
        sheet->transform().SetParent(&root->transform(), false);
        GameObject* box = ui.Dialogue(260, 1400, "");
        Text* subject = ui.AddLabel("Subject", box, {40, 40}, {720, 130}, "", 72);
        Image* picture = ui.AddImage("Picture", box, {180, 200}, {440, 440}, nullptr);
        picture->raycastTarget = false;
        Text* body = ui.AddLabel("Text", box, {60, 670}, {680, 330}, "", 44, UiColors::kMuted);
        Text* file = ui.AddLabel("File", box, {60, 1010}, {680, 90}, "", 30, UiColors::kMuted);
        Button* copy = ui.AddButton("Copy", box, {60, 1120}, {330, 130});
        ui.Caption(copy, "Copy text", 52);
        Button* folder = ui.AddButton("OpenFolder", box, {410, 1120}, {330, 130}, UiColors::kQuiet);
        ui.Caption(folder, "Open folder", 52);
        Button* close =
            ui.AddCaptionedButton("Close", box, {250, 1270}, {300, 110}, "Close", UiColors::kQuiet);
        copy->onClick.AddListener([controller] { controller->ButtonCopy(); });
        folder->onClick.AddListener([controller] { controller->ButtonOpenFolder(); });
        close->onClick.AddListener([controller] { controller->ButtonClose(); });

        controller->sheet = sheet->ref();
        controller->subjectText = subject->RefTo(subject);
        controller->bodyText = body->RefTo(body);
        controller->fileText = file->RefTo(file);
        controller->pictureImage = picture->RefTo(picture);
        return root;
    };
}

}  // namespace bv
