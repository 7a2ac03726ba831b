#include "ui/panels/InventoryPanelController.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "audio/AudioManager.h"
#include "content/Texts.h"
#include "core/GameManager.h"
#include "events/EventManager.h"
#include "platform/device/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/HtmlColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace bv {
namespace {

using Bus = KasmoModules::EventCore::Managers::EventManager;
constexpr Color kWhite{1, 1, 1, 1};

void SetColor(Image* image, const Color& color) {
    if (image) {
        image->color = color;
    }
}

}  // namespace

void InventoryPanelController::SubscribeEvents() {
    Bus::AddListener(Bus::EventDelegate<Events::CoinUpdateEvent>(
        this, &InventoryPanelController::HandleOnCoinUpdateEvent));
}

void InventoryPanelController::UnSubscribeEvents() {
    Bus::RemoveListener(Bus::EventDelegate<Events::CoinUpdateEvent>(
        this, &InventoryPanelController::HandleOnCoinUpdateEvent));
}

void InventoryPanelController::HandleOnCoinUpdateEvent(const Events::CoinUpdateEvent& obj) {
    ShowCoins(obj.NewAmount);
}

void InventoryPanelController::ShowCoins(int amount) {
    if (coinsText) {
        coinsText->text = std::to_string(amount);
    }
}

const PlayerData* InventoryPanelController::Vehicle(int i) const {
    const auto it = playerData.playerDictionary.find(static_cast<EnumPlayer>(i));
    return it == playerData.playerDictionary.end() ? nullptr : &it->second;
}

InventoryItem* InventoryPanelController::Slot(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= inventoryItems.size() || !Vehicle(i)) {
        return nullptr;
    }
    return &inventoryItems[static_cast<std::size_t>(i)];
}

bool InventoryPanelController::IsUnlocked(int i) const {
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
        return false;
    }
    const std::vector<int>& unlocked = gm->GetUnlocked();
    return std::find(unlocked.begin(), unlocked.end(), i) != unlocked.end();
}

void InventoryPanelController::SetSelectedLook(InventoryItem& slot, bool selected) {
    const Color& picture = selected ? kWhite : _col;
    SetColor(slot.foregroundImage, picture);
    SetColor(slot.backgroundImage, selected ? _col : kWhite);
    for (Image* heart : slot.hearts) {
        SetColor(heart, picture);
    }
}

void InventoryPanelController::ShowUnlocked(InventoryItem& slot, const PlayerData& vehicle) {
    if (slot.priceText) {
        slot.priceText->gameObject().SetActive(false);
    }
    if (slot.lockBadge) {
        slot.lockBadge->gameObject().SetActive(false);
    }
    if (slot.foregroundImage) {
        slot.foregroundImage->sprite = vehicle.sprite;
    }
    // Out of the template's locked tint (a darkened picture); the chosen
    // slot is drawn selected afterwards.
    SetSelectedLook(slot, false);
}

void InventoryPanelController::Celebrate(InventoryItem& slot) {
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySfx(EnumSfx::LevelComplete);
    }
    if (!slot.backgroundImage) {
        return;
    }
    // The card jumps out and settles: a moment for the new vehicle. Unscaled,
    // as every panel animation.
    GameObject* card = &slot.backgroundImage->gameObject();
    card->transform().SetLocalScale({1, 1, 1});
    Tween::Scale(card, {PurchasePopScale, PurchasePopScale, 1}, PurchasePopSeconds)
        .SetEase(Ease::OutBack)
        .SetIgnoreTimeScale(true)
        .SetOnComplete([card] {
            Tween::Scale(card, {1, 1, 1}, PurchasePopSeconds).SetIgnoreTimeScale(true);
        });
}

void InventoryPanelController::OnEnableUIPanel() {
    for (int k = 0; k < static_cast<int>(inventoryItems.size()); ++k) {
        const PlayerData* vehicle = Vehicle(k);
        Text* price = inventoryItems[static_cast<std::size_t>(k)].priceText;
        if (vehicle && price) {
            price->text = std::to_string(vehicle->price);
        }
    }
    GameManager* gm = GameManager::Instance.Get();
    ShowCoins(gm ? gm->GetCoins() : 0);
    ParseHtmlColor(AccentColor, _col);
    if (gm) {
        for (int v : gm->GetUnlocked()) {
            if (InventoryItem* slot = Slot(v)) {
                ShowUnlocked(*slot, *Vehicle(v));
            }
        }
        const int chosen = gm->GetPlayer();
        if (InventoryItem* slot = Slot(chosen)) {
            SetSelectedLook(*slot, true);
            _lastSelected = chosen;
        }
    }
    // The free-coins button asks for an advert; loading it now gives it time
    // to arrive before the player taps (a loaded one is kept as it is).
    if (AdManager* ads = AdManager::Instance.Get()) {
        ads->LoadRewardedAd();
    }
}

void InventoryPanelController::SelectPlayer(int i) {
    if (!IsOnTop()) {
        return;  // behind an alert, or leaving
    }
    GameManager* gm = GameManager::Instance.Get();
    InventoryItem* slot = Slot(i);
    if (!gm || !slot) {
        Log::Warning("Inventory slot " + std::to_string(i) + " has no vehicle");
        return;
    }
    InventoryItem* previous = Slot(_lastSelected);
    if (IsUnlocked(i)) {
        gm->SetPlayer(static_cast<EnumPlayer>(i));
    } else {
        // Bought and stored before the slot shows it as bought.
        if (!gm->BuyPlayer(i)) {
            UIManager::ShowAlertDialogue(NotEnoughCoinsText, texts::kOk);
            return;
        }
        ShowUnlocked(*slot, *Vehicle(i));
        Celebrate(*slot);
    }
    if (previous) {
        SetSelectedLook(*previous, false);
    }
    _lastSelected = i;
    SetSelectedLook(*slot, true);
}

void InventoryPanelController::ButtonRewardedCoins() {
    if (!IsOnTop() || _adPending) {
        return;
    }
    AdManager* ads = AdManager::Instance.Get();
    if (!ads) {
        Log::Warning("No advert manager: no rewarded advert to show");
        return;
    }
    _adPending = true;
    // The reward does not depend on the panel: coins are granted even if it
    // was closed meanwhile, and the coin texts follow through the event.
    const auto done = [self = RefTo(this)] {
        if (InventoryPanelController* panel = self.Get()) {
            panel->_adPending = false;
        }
        if (AdManager* manager = AdManager::Instance.Get()) {
            manager->LoadRewardedAd();  // the next tap has one ready
        }
    };
    ads->ShowRewardedAd()
        .Then([done](const WatchAdStatus& status) {
            if (status == WatchAdStatus::Watched) {
                if (GameManager* gm = GameManager::Instance.Get()) {
                    gm->AddCoinDontUse(RewardedCoins);
                }
            } else {
                UIManager::ShowAlertDialogue(WatchTillEndText, texts::kOk);
            }
            done();
        })
        .Catch([done](const std::string&) { done(); });
}

void InventoryPanelController::ButtonClosePanel() {
    // Once per showing: a second tap during the leave animation would close
    // the panel under this one.
    if (!IsOnTop()) {
        return;
    }
    UIManager::FlushPanel(true);
}

}  // namespace bv
