/*
 * Supplies the templates of three service objects: the hidden card that is pictured for sharing,
 * the debug console and the share sheet. Each function returns a lambda that captures nothing, so
 * it can run later against whichever scene it is given. The two with a layout build a canvas root
 * and its children first, then give the controller on the root references to the parts it works
 * with. The card is placed by centre offsets through the local helpers, the sheet by box
 * coordinates through UiBuilder.
 */
#include "content/ServiceTemplates.h"

#include <string>

#include "content/Texts.h"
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
// Above every panel, so that nothing covers the card in the picture.
constexpr int kOverlaySortingOrder = 1000;
// The picture is the middle 1080 x 1080 of the reference canvas: a card of
// its own covers all of it, so what is shared is composed, never a slice of
// whatever screen was up (y grows downwards from the card's centre).
constexpr float kSide = 1080;
// The card is opaque, so no screen beneath shows in the picture; the halo's alpha of 0.45 lets the
// card show through it.
constexpr Color kCard{0.05f, 0.06f, 0.11f, 1};
constexpr Color kBanner{0.1f, 0.12f, 0.2f, 1};
constexpr Color kLevelLabel{0.98f, 0.78f, 0.22f, 1};
constexpr Color kHalo{0.16f, 0.62f, 0.98f, 0.45f};
constexpr Color kChallenge{0.74f, 0.77f, 0.86f, 1};

// Sets no anchors or pivot, so centreY counts from the parent's centre only while a new
// RectTransform starts out centred.
GameObject* Place(Scene& scene, const char* name, GameObject* parent, float centreY, Vec2 size) {
    GameObject* o = scene.CreateObject(name, &parent->transform());
    auto* r = RectTransform::Of(*o);
    r->sizeDelta = size;
    r->SetAnchoredPosition({0, centreY});
    return o;
}

// A null sprite leaves the image's initial one in place and sets just the colour, as for the
// card's background.
Image* CardImage(GameObject* o, const char* sprite, Color color) {
    auto* image = o->AddComponent<Image>();
    if (sprite) {
        image->sprite = Sprite{sprite};
    }
    image->color = color;
    image->raycastTarget = false;
    return image;
}

// Alignment is left at the component's default; the box the text sits in comes from Place.
Text* CardText(GameObject* o, const std::string& text, float size, Color color) {
    auto* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->raycastTarget = false;
    return label;
}

}  // namespace

Template ScreenCaptureTemplate() {
    return [](Scene& scene) -> GameObject* {
        Scene::BuildScope scope(scene);
        GameObject* root = scene.CreateObject("ScreenCapture");
        root->AddComponent<Canvas>()->sortingOrder = kOverlaySortingOrder;
        RectTransform::Of(*root);

        GameObject* overlay = scene.CreateObject("ScreenShot", &root->transform());
        RectTransform::Of(*overlay)->StretchToParent();
        GameObject* card = Place(scene, "Card", overlay, 0, {kSide, kSide});
        CardImage(card, nullptr, kCard);

        // Offsets are centres: the title at -420, 150 high, spans -495 to -345, and the banner at
        // -270, 130 high, spans -335 to -205, leaving 10 between them. The lowest line ends at
        // 480, inside the card's edge at 540.
        CardText(Place(scene, "Title", card, -420, {kSide, 150}), texts::kGameTitle, 120,
                 {1, 1, 1, 1});
        GameObject* banner = Place(scene, "Banner", card, -270, {620, 130});
        Image* bannerImage = CardImage(banner, "UIPanel", kBanner);
        bannerImage->type = ImageType::Sliced;
        bannerImage->borderScale = 3;
        // A child of the banner, so offset 0 centres it there and it moves with the banner.
        Text* levelText = CardText(Place(scene, "LevelText", banner, 0, {620, 130}),
                                   std::string(texts::kCardLevelPrefix) + "1", 96, kLevelLabel);

        // Created before the vehicle at the same centre, so the vehicle draws over it.
        CardImage(Place(scene, "Halo", card, 20, {520, 520}), "Particle", kHalo);
        Image* vehicle = CardImage(Place(scene, "Vehicle", card, 20, {300, 300}), "VehicleDefault",
                                   {1, 1, 1, 1});
        Text* score = CardText(Place(scene, "ScoreText", card, 300, {kSide, 130}),
                               std::string(texts::kCardScorePrefix) + "0", 104, {1, 1, 1, 1});
        CardText(Place(scene, "Challenge", card, 430, {kSide, 100}), texts::kShareSubject, 64,
                 kChallenge);

        auto* capture = root->AddComponent<ScreenCapture>();
        capture->levelText = levelText->RefTo(levelText);
        capture->scoreText = score->RefTo(score);
        capture->vehicleImage = vehicle->RefTo(vehicle);
        capture->screenShot = overlay->ref();
        // Hides the overlay alone: the root stays active, and with it the component that holds the
        // reference to show it again.
        overlay->SetActive(false);
        return root;
    };
}

// Needs no build scope, as nothing is wired after the component is added.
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
        // Sits on the root rather than on the sheet, so hiding the sheet does not deactivate the
        // controller.
        auto* controller = root->AddComponent<ShareSheetController>();

        UiBuilder ui(scene);
        GameObject* sheet = ui.Panel("ShareSheet", UiColors::kDim);
        // The panel is made without a parent, so it has to be moved under this canvas to belong to
        // the returned root.
        sheet->transform().SetParent(&root->transform(), false);
        // A top of 260 and a height of 1400 leave 260 below on the 1920 reference height, which
        // centres the box.
        GameObject* box = ui.Dialogue(260, 1400, "");
        Text* subject = ui.AddLabel("Subject", box, {40, 40}, {720, 130}, "", 72);
        Image* picture = ui.AddImage("Picture", box, {180, 200}, {440, 440}, nullptr);
        picture->raycastTarget = false;
        Text* body = ui.AddLabel("Text", box, {60, 670}, {680, 330}, "", 44, UiColors::kMuted);
        Text* file = ui.AddLabel("File", box, {60, 1010}, {680, 90}, "", 30, UiColors::kMuted);
        // The pair fills the 800 wide box evenly: 60 to 390, a gap of 20, then 410 to 740, with 60
        // left over.
        Button* copy = ui.AddButton("Copy", box, {60, 1120}, {330, 130});
        ui.Caption(copy, texts::kCopyText, 52);
        Button* folder = ui.AddButton("OpenFolder", box, {410, 1120}, {330, 130}, UiColors::kQuiet);
        ui.Caption(folder, texts::kOpenFolder, 52);
        Button* close = ui.AddCaptionedButton("Close", box, {250, 1270}, {300, 110},
                                              texts::kShareSheetClose, UiColors::kQuiet);
        // The listeners hold a bare controller pointer, so the buttons must not outlive it; both
        // belong to the same root.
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
