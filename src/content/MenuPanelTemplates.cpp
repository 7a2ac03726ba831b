// Layouts of the main menu and the screens it opens: settings, the vehicle
// shop and the feedback form.
#include <string>

#include "BuildSettings.h"
#include "audio/SettingsPanelController.h"
#include "content/PanelTemplates.h"
#include "content/Texts.h"
#include "content/UiBuilder.h"
#include "content/VehicleCatalogue.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/panels/FeedbackController.h"
#include "ui/panels/InventoryPanelController.h"
#include "ui/panels/MainMenuController.h"

namespace bv {
namespace {

using namespace UiColors;

constexpr int kShopSlots = kVehicleCount;  // one per vehicle
constexpr int kShopColumns = 3;
// The last row ends at 440 + 2 * 390 + 360 = 1580, just above the buttons at 1640. A fourth would
// run from 1610 to 1970, across them.
constexpr int kShopRows = 3;  // they fill the screen from the coins down to the buttons
static_assert(kShopSlots <= kShopRows * kShopColumns,
              "the shop shows three rows of slots: lay out a fourth before adding vehicles");
constexpr int kHeartsPerSlot = 3;
// Feedback fields, in code points: about a line for a name, a number with
// room for words for a score, a few sentences for an idea (its box then
// shows the last lines, where the typing is).
constexpr int kNameLimit = 30;
constexpr int kScoreLimit = 12;
constexpr int kIdeaLimit = 300;

// A title across the top of a screen or dialogue.
Text* Title(UiBuilder& ui, GameObject* parent, float y, const std::string& text) {
    // 90 + 900 + 90 makes up the 1080 width the screens are laid out on, so the label is centred.
    return ui.AddLabel("Title", parent, {90, y}, {900, 160}, text, 96);
}

}  // namespace

// The controller goes on the panel's root before the widgets are made, because the button
// listeners capture it. They copy the pointer, since the local variable is gone by the time a
// button is tapped.
GameObject* BuildMainMenuPanel(Scene& scene) {
    UiBuilder ui(scene);
    GameObject* root = ui.Panel("MainMenu", kMenuShade);
    GameObject* f = ui.frame();
    auto* menu = root->AddComponent<MainMenuController>();

    ui.AddImage("CoinIcon", f, {700, 80}, {90, 90}, "IconCoin", kAccent);
    // Outlined: these sit straight over the course, in any theme's colours.
    menu->coinText = UiBuilder::Outlined(
        ui.AddLabel("Coins", f, {810, 80}, {230, 90}, "0", 64, kText, TextAnchor::MiddleLeft), 6);
    UiBuilder::Outlined(ui.AddLabel("Title", f, {90, 300}, {900, 200}, texts::kGameTitle, 140), 10);
    menu->levelText =
        UiBuilder::Outlined(ui.AddLabel("Level", f, {90, 520}, {900, 110},
                                        std::string(texts::kMenuLevelPrefix) + "1", 72, kMuted),
                            7);

    Button* play = ui.AddButton("Play", f, {240, 860}, {600, 260}, kAction);
    // The controller gets the rect of the caption alone, not of the whole button or its icon.
    menu->playTextRect = ui.IconAndCaption(play, "IconPlay", texts::kPlay, 110)->rectTransform();
    play->onClick.AddListener([menu] { menu->StartGame(); });

    struct Entry {
        const char* name;
        const char* icon;
        const char* caption;
    };
    // The order matters: entry i becomes buttons[i], and the listeners further down are attached
    // by index. Moving an entry here means moving its listener too.
    const Entry row[] = {{"Settings", "IconSettings", texts::kMenuSettings},
                         {"Inventory", "IconStar", texts::kMenuVehicles},
                         {"Feedback", "IconFeedback", texts::kMenuFeedback},
                         {"Share", "IconShare", texts::kMenuShare}};
    // Four 200-wide buttons with 50 between them, centred: 65 + 4 * 200 + 3 * 50 + 65.
    Button* buttons[4];
    for (int i = 0; i < 4; ++i) {
        // The step of 250 is one button and one gap. The last button starts at 65 + 3 * 250 = 815
        // and ends at 1015, leaving 65 on the right as on the left.
        buttons[i] = ui.AddIconButton(row[i].name, f, {65.0f + 250 * i, 1360}, {200, 240},
                                      row[i].icon, row[i].caption);
    }
    buttons[0]->onClick.AddListener([menu] { menu->ButtonOpenSettingsPanel(); });
    buttons[1]->onClick.AddListener([menu] { menu->ButtonOpenInventoryPanel(); });
    buttons[2]->onClick.AddListener([menu] { menu->ButtonOpenFeedback(); });
    buttons[3]->onClick.AddListener([menu] { menu->Share(); });
    ui.AddLinkButton("Website", f, {240, 1700}, {600, 90}, texts::kWebsite)
        ->onClick.AddListener([menu] { menu->ButtonOpenUrl(build::kShareUrl); });
    return root;
}

// The two toggles are handed to the controller, and only the Close button gets a listener here.
// Positions are relative to the dialogue's box, not to the screen.
GameObject* BuildSettingsPanel(Scene& scene) {
    UiBuilder ui(scene);
    GameObject* root = ui.Panel("Settings", kDim);
    auto* settings = root->AddComponent<SettingsPanelController>();
    GameObject* box = ui.Dialogue(560, 800, texts::kSettingsTitle);
    // One row per switch: icon, name, toggle.
    const auto row = [&](float y, const char* icon, const char* label, const char* name) {
        // The icon is 120 high in a row of 140, so 10 above it centres it. Across, the row runs
        // from 80 to 720: icon to 200, label from 230 to 560, toggle from 580.
        ui.AddImage("Icon", box, {80, y + 10}, {120, 120}, icon);
        ui.AddLabel("Label", box, {230, y}, {330, 140}, label, 64, kText, TextAnchor::MiddleLeft);
        return ui.AddToggle(name, box, {580, y}, {140, 140});
    };
    settings->sfxToggle = row(240, "IconSound", texts::kSound, "SfxToggle");
    settings->musicToggle = row(440, "IconMusic", texts::kMusic, "MusicToggle");
    Button* close =
        ui.AddCaptionedButton("Close", box, {200, 640}, {400, 120}, texts::kClose, kQuiet);
    close->onClick.AddListener([settings] { settings->ButtonClosePanel(); });
    return root;
}

// Slot number, position in inventoryItems and EnumPlayer value are one and the same number here.
// The grid, the listeners and the picture lookup all rest on that.
GameObject* BuildInventoryPanel(Scene& scene) {
    UiBuilder ui(scene);
    GameObject* root = ui.Panel("Inventory", kScreen);
    GameObject* f = ui.frame();
    auto* shop = root->AddComponent<InventoryPanelController>();
    // Has to be set before the slots are built, because the loop looks up each vehicle's picture
    // in it.
    shop->playerData = VehicleCatalogue();
    Title(ui, f, 120, texts::kVehiclesTitle);
    ui.AddImage("CoinIcon", f, {700, 320}, {80, 80}, "IconCoin", kAccent);
    shop->coinsText =
        ui.AddLabel("Coins", f, {800, 320}, {240, 80}, "0", 56, kText, TextAnchor::MiddleLeft);

    // A grid of 300 x 360 slots, three across, with 30 between them, centred.
    const Vec2 slotSize{300, 360};
    // Sized before the loop, which fills the items by index and does not append.
    shop->inventoryItems.resize(kShopSlots);
    for (int i = 0; i < kShopSlots; ++i) {
        // Slot 4, for example, is in column 4 % 3 = 1 and row 4 / 3 = 1, so it sits at x 60 + 330
        // = 390 and y 440 + 390 = 830. The division must stay in whole numbers: cast to float
        // first, it would give 1.33 and push the slot down out of its row.
        const Vec2 at{60.0f + 330 * static_cast<float>(i % kShopColumns),
                      440.0f + 390 * static_cast<float>(i / kShopColumns)};
        Button* slot = ui.AddButton("Slot" + std::to_string(i), f, at, slotSize, kText);
        // The number is captured by value, so each slot keeps its own; a reference would outlive
        // the loop's counter.
        slot->onClick.AddListener([shop, i] { shop->SelectPlayer(i); });
        GameObject* o = &slot->gameObject();
        InventoryItem& item = shop->inventoryItems[static_cast<std::size_t>(i)];
        item.backgroundImage = o->GetComponent<Image>();
        item.backgroundImage->sprite = {"UIPanel"};
        item.backgroundImage->borderScale = 2.5f;  // sliced, as every button face
        // Locked, the vehicle itself shows, darkened, under a padlock, with
        // its price beside a coin.
        const auto entry = shop->playerData.playerDictionary.find(static_cast<EnumPlayer>(i));
        // Points into the name held by the controller's own copy of the data, which stays in place
        // while the image is made.
        const char* picture = entry != shop->playerData.playerDictionary.end()
                                  ? entry->second.sprite.name.c_str()
                                  : "IconLock";
        item.foregroundImage = ui.AddImage("Vehicle", o, {60, 24}, {180, 180}, picture, kLocked);
        item.lockBadge = ui.AddImage("Lock", o, {196, 18}, {80, 80}, "IconLock", kAccent);
        item.priceText = ui.AddLabel("Price", o, {0, 214}, {300, 70}, "0", 52, kFieldText);
        // Placed inside the price label, so the two move together. Its offset counts from the
        // label's corner: 13 + 44 + 13 fills the label's height of 70.
        ui.AddImage("Coin", &item.priceText->gameObject(), {34, 13}, {44, 44}, "IconCoin", kAccent);
        for (int h = 0; h < kHeartsPerSlot; ++h) {
            // The hearts start at 52, 122 and 192, and the last ends at 248, which leaves 52 on
            // either side of the 300-wide slot. Another heart would need a new start and step.
            item.hearts.push_back(
                ui.AddImage("Heart", o, {52.0f + 70 * h, 292}, {56, 50}, "IconHeart", kAccent));
        }
    }
    // The two bottom buttons line up with the grid's outer edges: 60 to 525, a gap of 30, then 555
    // to 1020.
    Button* freeCoins = ui.AddButton("FreeCoins", f, {60, 1640}, {465, 160}, kAccent);
    freeCoins->onClick.AddListener([shop] { shop->ButtonRewardedCoins(); });
    std::string reward = texts::kRewardPrefix;
    // Taken from the controller's constant, so the caption follows when the reward changes.
    reward += std::to_string(InventoryPanelController::RewardedCoins);
    ui.IconAndCaption(freeCoins, "IconAd", reward, 72);
    Button* close =
        ui.AddCaptionedButton("Close", f, {555, 1640}, {465, 160}, texts::kClose, kQuiet);
    close->onClick.AddListener([shop] { shop->ButtonClosePanel(); });
    return root;
}

// Each field is made by one helper and handed to the controller, which the Send and Close buttons
// call. The overlay is built last and hangs from the root, beside the frame that holds the form.
GameObject* BuildFeedbackPanel(Scene& scene) {
    UiBuilder ui(scene);
    GameObject* root = ui.Panel("Feedback", kScreen);
    GameObject* f = ui.frame();
    auto* form = root->AddComponent<FeedbackController>();
    Title(ui, f, 160, texts::kFeedbackTitle);
    // Lays a label of 80 at y and the box 90 below it, so a field ends at y + 90 + height. Name
    // ends at 400 + 90 + 130 = 620, before Score at 660; Idea ends at 1410, before the buttons at
    // 1520. A taller field means moving those beneath it by hand.
    const auto field = [&](float y, float height, const char* label, const char* name,
                           const char* hint, int limit, bool multiLine) {
        ui.AddLabel(std::string(name) + "Label", f, {90, y}, {900, 80}, label, 52, kMuted,
                    TextAnchor::MiddleLeft);
        return ui.AddInputField(name, f, {90, y + 90}, {900, height}, hint, limit, multiLine);
    };
    form->nameTextField =
        field(400, 130, texts::kNameLabel, "Name", texts::kNamePlaceholder, kNameLimit, false);
    form->scoreTextField =
        field(660, 130, texts::kScoreLabel, "Score", texts::kScorePlaceholder, kScoreLimit, false);
    form->ideaTextField =
        field(920, 400, texts::kIdeaLabel, "Idea", texts::kIdeaPlaceholder, kIdeaLimit, true);
    Button* submit = ui.AddCaptionedButton("Submit", f, {90, 1520}, {435, 160}, texts::kSend);
    submit->onClick.AddListener([form] { form->ButtonSubmitFeedback(); });
    Button* close =
        ui.AddCaptionedButton("Close", f, {555, 1520}, {435, 160}, texts::kClose, kQuiet);
    close->onClick.AddListener([form] { form->ButtonCloseFeedbackPanel(); });

    // Over everything, swallowing taps, while the form is on its way.
    GameObject* overlay = ui.Stretched("Submitting", root, false);
    // Unlike the loading bar's images, this one keeps its default raycastTarget, as it is there to
    // catch the taps.
    overlay->AddComponent<Image>()->color = kDim;
    // A child of the overlay, so it needs no handling of its own when the controller shows or
    // hides that object.
    Text* sending = ui.Stretched("Caption", overlay)->AddComponent<Text>();
    sending->text = texts::kSending;
    sending->fontSize = 80;
    form->submittingOverlay = overlay;
    return root;
}

}  // namespace bv
